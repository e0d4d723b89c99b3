#!/usr/bin/env bash
# Builds the Debian package with CPack, installs it with apt-get, uses it as a
# user and a developer would (the programs from /usr/bin on the bundled example,
# their manual pages, a CMake consumer of Lumivex::ondrel, the Qt application of
# examples/qt-app on Lumivex::forms_qt run offscreen, a pkg-config consumer),
# then removes the package again; last, builds the Qt application along with
# the source tree through add_subdirectory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PACKAGE_BUILD_DIR:-$root/build-package}"
jobs="${JOBS:-$(nproc)}"
demo="$root/examples/demo.lum"

"$root/scripts/install-deps.sh"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

work="$(mktemp -d)"
installed=0
cleanup() {
  if [[ $installed == 1 ]]; then
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -qq lumivex >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "test-package.sh: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
step() { echo "== $*"; }

step "package"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DLUMIVEX_WERROR=ON \
  -DLUMIVEX_BUILD_TESTS=OFF -DLUMIVEX_BUILD_BENCH=OFF -DLUMIVEX_BUILD_TOOLS=ON -DLUMIVEX_BUILD_QT=ON >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
rm -f "$build"/lumivex_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/lumivex_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || { echo "expected one lumivex_*.deb in $build"; exit 1; }
deb="${debs[0]}"
contents="$(dpkg-deb -c "$deb")"
for f in usr/bin/lexlist usr/bin/lumivex-highlight usr/bin/lumivex-spans usr/bin/lumivex-editor usr/bin/lumivex-lsp \
         share/man/man1/lumivex-lsp.1 share/org.kde.syntax-highlighting/syntax/lumivex.xml \
         share/man/man1/lexlist.1 share/man/man1/lumivex-highlight.1 include/lumivex/scanner/lex.h \
         include/lumivex/forms/qt/rich_text_view.h /LumivexConfig.cmake /LumivexQtTargets.cmake \
         pkgconfig/lumivex.pc liblex.a libforms_qt.a; do
  grep -q -- "$f" <<<"$contents" || { echo "the package lacks $f"; exit 1; }
done

step "apt-get install ./$(basename "$deb")"
installed=1
(cd "$(dirname "$deb")" && DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "./$(basename "$deb")" >/dev/null)

step "programs from /usr/bin"
cd "$work"
[[ $(command -v lexlist) == /usr/bin/lexlist ]]
/usr/bin/lexlist "$demo" demo.listing
grep -qx "Slugebnoye slovo program type 1" demo.listing
/usr/bin/lexlist --json "$demo" demo.listing | tail -n 1 | grep -q '"error":null'
/usr/bin/lumivex-highlight --color=always "$demo" | grep -q $'\e\\[94mprogram'
[[ "$(/usr/bin/lumivex-highlight "$demo")" == "$(cat "$demo")" ]]  # a pipe gets the plain text
/usr/bin/lumivex-highlight --html demo.html --line-numbers "$demo"
grep -q '<h1>demo.lum</h1>' demo.html
/usr/bin/lumivex-spans "$demo" >/dev/null
/usr/bin/lumivex-editor --version | grep -q '^lumivex-editor (Lumivex) '
# The language server through a pipe: initialize, a document with a stray
# character, shutdown and exit (status 0).
lsp_message() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
{
  lsp_message '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
  lsp_message '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a.lum","languageId":"lumivex","version":1,"text":"x = @;"}}}'
  lsp_message '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
  lsp_message '{"jsonrpc":"2.0","method":"exit"}'
} | /usr/bin/lumivex-lsp > lsp.out
grep -q '"name":"lumivex-lsp"' lsp.out
grep -q '"code":"stray-character"' lsp.out
for tool in lexlist lumivex-highlight lumivex-spans lumivex-editor lumivex-lsp; do
  [[ -f /usr/share/man/man1/$tool.1 || -f /usr/share/man/man1/$tool.1.gz ]] || { echo "no manual page of $tool"; exit 1; }
done

step "CMake consumer of Lumivex::ondrel"
cmake -S "$root/tests/package/cmake-consumer" -B cmake-consumer >/dev/null
cmake --build cmake-consumer -j "$jobs" >/dev/null
./cmake-consumer/consumer

step "Qt application on Lumivex::forms_qt (examples/qt-app), offscreen"
cmake -S "$root/examples/qt-app" -B qt-app >/dev/null
cmake --build qt-app -j "$jobs" >/dev/null
QT_QPA_PLATFORM=offscreen timeout 60 ./qt-app/lumivex-qt-app --check "$demo" 2>/dev/null

step "pkg-config consumer"
# shellcheck disable=SC2046 # the flags are meant to split into words
c++ -std=c++20 "$root/tests/package/consumer.cpp" -o pkg-config-consumer $(pkg-config --cflags --libs lumivex)
./pkg-config-consumer

step "apt-get remove lumivex"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -qq lumivex >/dev/null
installed=0
[[ ! -e /usr/bin/lexlist && ! -e /usr/lib/x86_64-linux-gnu/pkgconfig/lumivex.pc ]] || { echo "the package left files behind"; exit 1; }
step "Qt application built along with the source tree (add_subdirectory), offscreen"
cmake -S "$root/examples/qt-app" -B qt-app-along -DLUMIVEX_SOURCE_DIR="$root" >/dev/null
cmake --build qt-app-along -j "$jobs" >/dev/null
QT_QPA_PLATFORM=offscreen timeout 60 ./qt-app-along/lumivex-qt-app --check "$demo" 2>/dev/null

echo "package: all good"
