/* The linker script of the 32-bit tamsel.exe: GNU ld's own script for
   i386pe (`ld --verbose -m i386pe`), its debugging sections left out (the
   program is linked with -s), with fewer sections in the file.

   Every section of a PE file starts at a multiple of 512 bytes in the file,
   so each small section costs up to 511 bytes of padding. The default script
   makes nine sections with contents; this one makes five, with the same
   rights:

   - .rdata also holds what is left of .eh_frame (read-only data either
     way). .eh_frame holds DWARF unwind tables of the C run-time's start-up
     code (2 KiB); the program's own code has none (it is compiled with
     -fno-asynchronous-unwind-tables), nothing in it throws or unwinds, and
     no unwinder is linked in (tests/build/check_no_exception_runtime.cmake).
     The one reader is crtbegin.o: only when a libgcc DLL is already loaded
     in the process does it register the list that starts at its label
     __EH_FRAME_BEGIN__ with that DLL, which at exit deregisters it by the
     same address; libgcc parses the records only to unwind through this
     image's code, which has no records to unwind with anyway. So only
     crtbegin.o's part is kept, with crtend.o's part, whose first word is
     the zero that ends the list: a complete, well-formed list, registered
     and deregistered as before. The other objects' records are dropped.
   - .data (read-write) also holds what were .tls, .CRT and .idata, each
     read-write as well:
       the TLS template first, so it starts its section as SECREL32
       references to thread-local data require, and the TLS directory
       (_tls_used) points at it through _tls_start and _tls_end as before;
       the C run-time's tables of initialisers, TLS callbacks and
       terminators, in the same sorted order between the same labels;
       the import tables last. ld fills the import directory from the
       labels ".idata$2", ".idata$4", ".idata$5" and ".idata$6" when they
       exist (else from a section named .idata); it adds their section's
       address, so they hold addresses relative to the image base. (Such
       values cannot stand in a symbol table, which ld says when linking
       without -s; the program is linked with -s.)
   Code stays alone in .text, the only executable section; nothing writable
   is executable and nothing executable writable (DEP), and the relocations
   stay in .reloc (ASLR). */
OUTPUT_FORMAT(pei-i386)
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);
  .text  __image_base__ + ( __section_alignment__ < 0x1000 ? . : __section_alignment__ ) :
  {
    KEEP (*(SORT_NONE(.init)))
    *(.text)
    *(SORT(.text$*))
    *(.text.*)
    *(.gnu.linkonce.t.*)
    *(.glue_7t)
    *(.glue_7)
    /* Defined here, not PROVIDEd, as in the default script: libgcc's
       ctors.o expects these definitions to override its common symbols. */
    ___CTOR_LIST__ = .;
    __CTOR_LIST__ = .;
    LONG (-1);
    KEEP(*(.ctors));
    KEEP(*(.ctor));
    KEEP(*(SORT_BY_NAME(.ctors.*)));
    LONG (0);
    ___DTOR_LIST__ = .;
    __DTOR_LIST__ = .;
    LONG (-1);
    KEEP(*(.dtors));
    KEEP(*(.dtor));
    KEEP(*(SORT_BY_NAME(.dtors.*)));
    LONG (0);
    KEEP (*(SORT_NONE(.fini)))
    *(.gcc_exc)
    PROVIDE (etext = .);
    PROVIDE (_etext = .);
    KEEP (*(.gcc_except_table))
  }
  .rdata BLOCK(__section_alignment__) :
  {
    *(.rdata)
    *(SORT(.rdata$*))
    . = ALIGN(4);
    __rt_psrelocs_start = .;
    KEEP(*(.rdata_runtime_pseudo_reloc))
    __rt_psrelocs_end = .;
    /* The pseudo-relocation list ends here, not at the end of the
       section as in the default script, since .eh_frame follows. */
    ___RUNTIME_PSEUDO_RELOC_LIST__ = __rt_psrelocs_start;
    __RUNTIME_PSEUDO_RELOC_LIST__ = __rt_psrelocs_start;
    ___RUNTIME_PSEUDO_RELOC_LIST_END__ = __rt_psrelocs_end;
    __RUNTIME_PSEUDO_RELOC_LIST_END__ = __rt_psrelocs_end;
    . = ALIGN(4);
    /* Of the unwind tables only crtbegin.o's and crtend.o's, in this
       order: a well-formed list (crtbegin.o's own records, then the zero
       word that starts crtend.o's part and ends the list), see above. */
    KEEP(*crtbegin.o(.eh_frame*))
    KEEP(*crtend.o(.eh_frame*))
  }
  __rt_psrelocs_size = __rt_psrelocs_end - __rt_psrelocs_start;
  /* The program defines the pass over this list as one that does nothing
     (src/window/no_pseudo_relocations.cpp), which is right only while the
     list is empty. */
  ASSERT(__rt_psrelocs_size == 0, "tamsel.exe needs pseudo-relocations: drop src/window/no_pseudo_relocations.cpp from its link")
  .data BLOCK(__section_alignment__) :
  {
    /* Was .tls: .tls$AAA first and .tls$ZZZ last. */
    ___tls_start__ = . ;
    KEEP (*(.tls$AAA))
    KEEP (*(.tls))
    KEEP (*(.tls$))
    KEEP (*(SORT(.tls$*)))
    KEEP (*(.tls$ZZZ))
    ___tls_end__ = . ;
    . = ALIGN(4);
    /* Was .CRT. */
    ___crt_xc_start__ = . ;
    KEEP (*(SORT(.CRT$XC*)))  /* C initialization */
    ___crt_xc_end__ = . ;
    ___crt_xi_start__ = . ;
    KEEP (*(SORT(.CRT$XI*)))  /* C++ initialization */
    ___crt_xi_end__ = . ;
    ___crt_xl_start__ = . ;
    KEEP (*(SORT(.CRT$XL*)))  /* TLS callbacks */
    /* ___crt_xl_end__ is defined in the TLS Directory support code */
    ___crt_xp_start__ = . ;
    KEEP (*(SORT(.CRT$XP*)))  /* Pre-termination */
    ___crt_xp_end__ = . ;
    ___crt_xt_start__ = . ;
    KEEP (*(SORT(.CRT$XT*)))  /* Termination */
    ___crt_xt_end__ = . ;
    /* TLS initialisers (__xd_a to __xd_z); the default script leaves them
       to the orphan rule, which put them here, at the end of .CRT. */
    KEEP (*(SORT(.CRT$XD*)))
    /* Was .data. */
    __data_start__ = . ;
    *(.data)
    *(.data2)
    *(SORT(.data$*))
    KEEP(*(.jcr))
    __data_end__ = . ;
    *(.data_cygwin_nocopy)
    . = ALIGN(4);
    /* Was .idata; its parts are sorted by hand, see pe.em:sort_sections. */
    ".idata$2" = . - __image_base__;
    KEEP (SORT(*)(.idata$2))
    KEEP (SORT(*)(.idata$3))
    /* These zeroes mark the end of the import list.  */
    LONG (0); LONG (0); LONG (0); LONG (0); LONG (0);
    ".idata$4" = . - __image_base__;
    KEEP (SORT(*)(.idata$4))
    __IAT_start__ = .;
    ".idata$5" = . - __image_base__;
    KEEP (SORT(*)(.idata$5))
    __IAT_end__ = .;
    ".idata$6" = . - __image_base__;
    KEEP (SORT(*)(.idata$6))
    /* Of .idata$7 only the DLLs' names, which the import libraries'
       tail objects (libkernel32t.o, libmsvcrt_deft.o...) hold. Each
       imported function's own object has there a 4-byte image-relative
       reference to its library's head, whose only use is to make the
       linker take the head from the archive, which it has done before
       sections are placed; the loader never reads them. They are
       discarded below (4 bytes for each imported function). */
    KEEP (SORT(*t.o)(.idata$7))
  }
  .pdata BLOCK(__section_alignment__) :
  {
    KEEP(*(.pdata*))
  }
  .bss BLOCK(__section_alignment__) :
  {
    __bss_start__ = . ;
    *(.bss)
    *(COMMON)
    __bss_end__ = . ;
  }
  .edata BLOCK(__section_alignment__) :
  {
    *(.edata)
  }
  /DISCARD/ :
  {
    *(.debug$S)
    *(.debug$T)
    *(.debug$F)
    *(.drectve)
    *(.note.GNU-stack)
    *(.gnu.lto_*)
    /* The imported functions' references to their library's head, see
       .idata$7 above. */
    *(.idata$7)
    /* The start-up code's other unwind tables, see above. */
    *(.eh_frame*)
  }
  .endjunk BLOCK(__section_alignment__) :
  {
    /* end is deprecated, don't use it */
    PROVIDE (end = .);
    PROVIDE ( _end = .);
    __end__ = .;
  }
  .rsrc BLOCK(__section_alignment__) : SUBALIGN(4)
  {
    KEEP (*(.rsrc))
    KEEP (*(.rsrc$*))
  }
  .reloc BLOCK(__section_alignment__) :
  {
    *(.reloc)
  }
}
