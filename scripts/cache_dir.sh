# shellcheck shell=bash
# Sourced, not run: deleting a folder of one of the project's caches (the
# i386 userland's, the fresh machine's) without reaching past it. The
# sourcing script sets CACHE and defines die and say.

# no_process_inside DIR: answers 1, naming the process on standard error,
# when a process has its root at or under DIR.
no_process_inside() {
  local dir=$1 proc root
  for proc in /proc/[0-9]*; do
    root=$(readlink "$proc/root" 2>/dev/null) || continue
    if [[ "$root" == "$dir" || "$root" == "$dir"/* ]]; then
      printf '%s: process %s runs inside %s\n' "${0##*/}" "${proc#/proc/}" "$dir" >&2
      return 1
    fi
  done
}

# What is mounted at or under DIR, one mount point a line.
mounts_under() { findmnt -rn -o TARGET | grep -E "^${1}(/|\$)" || true; }

# safe_remove DIR [--unmount]: deletes DIR, a folder of $CACHE, never across
# a file system boundary; refuses while anything is mounted at or under it
# or a process has its root there. --unmount first unmounts, deepest first,
# what the host still has mounted there.
safe_remove() {
  local dir mounts m
  dir=$(readlink -m "$1")
  [[ "$dir" == "$CACHE"/?* ]] || die "refusing to remove $dir: not in $CACHE"
  [[ -e "$dir" ]] || return 0
  mounts=$(mounts_under "$dir")
  if [[ -n "$mounts" && ${2:-} == --unmount ]]; then
    say "unmounting what is mounted under $dir"
    while read -r m; do
      umount -l "$m" 2>/dev/null || umount -R "$m" 2>/dev/null || true
    done < <(sort -r <<<"$mounts")
    mounts=$(mounts_under "$dir")
  fi
  [[ -z "$mounts" ]] || die "still mounted under $dir, not removing it: $mounts"
  no_process_inside "$dir" || die "not removing $dir while a process runs inside it"
  rm -rf --one-file-system "$dir"
}
