# Debian's source packages of the libraries installed here, for the builds
# that make them anew for another platform (scripts/windows-build,
# scripts/web-build). Sourced, not run; the caller defines say().
#
#   source_of PACKAGE            the source package and version an installed
#                                package was built from: "NAME=VERSION"
#   fetch_sources DIR SOURCE...  apt-get source of each NAME=VERSION into
#                                DIR/src; a SOURCE written "?NAME=VERSION" may
#                                be missing from the mirror, and is then left
#                                out and listed in unserved_sources
#   source_dir DIR NAME          the unpacked source of NAME in DIR/src
#
# The apt state is private to DIR: its source list is the machine's own with
# deb-src for deb, so the machine's configuration and package lists stay as
# they are.

source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }

unserved_sources=()

fetch_sources() {
  local apt=$1
  shift
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/src"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt/parts/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >"$apt/parts/$(basename "$f")"
  done
  local opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/parts"
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
              -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
  say "fetching the source packages ${*#\?}"
  apt-get "${opts[@]}" -qq update || return 1
  local s name
  unserved_sources=()
  for s in "$@"; do
    name=${s#\?}
    if ! (cd "$apt/src" && apt-get "${opts[@]}" -qq source "$name" >"$apt/source.log" 2>&1); then
      [ "$name" != "$s" ] || { cat "$apt/source.log" >&2; return 1; }
      unserved_sources+=("$name")
    fi
  done
}

source_dir() { find "$1/src" -maxdepth 1 -type d -name "$2-[0-9]*" | head -1; }
