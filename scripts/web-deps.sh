#!/usr/bin/env bash
# Builds the C libraries the browser build links (SDL2, SDL2_ttf over FreeType, SDL2_mixer with its built-in MP3
# decoder, zlib, libpng, libjpeg-turbo, libwebp, libzip, pugixml) for WebAssembly from the distribution's own source
# packages, and installs the header-only libraries from its binary packages. Emscripten's ports would download
# from the internet, which build machines cannot reach.
#
# The built prefix is cached outside the clone, keyed by the source versions, the compiler's version and this
# recipes' revision, so a second build reuses it:  $DRESSUP_WEB_CACHE/<key>/prefix  (default ~/.cache/dressup-web).
# Prints the prefix on its last line. Usage: scripts/web-deps.sh [--print-prefix]
#   --print-prefix  only print the prefix a finished build would use (fails when it is not built yet)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache_root=${DRESSUP_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dressup-web}
jobs=${JOBS:-$(nproc)}
log() { echo "web-deps: $*" >&2; }

# Source packages and the upstream version each must have (the build recipes below are written for these).
declare -A want=(
    [libsdl2]=2.26 [libsdl2-ttf]=2.20 [libsdl2-mixer]=2.6 [freetype]=2.12 [zlib]=1.2
    [libpng1.6]=1.6 [libjpeg-turbo]=2.1 [libwebp]=1.2 [libzip]=1.7 [pugixml]=1.13
)
# Bump when a build recipe below changes, so cached prefixes built by the old one are not reused.
recipe=2
order=(zlib libpng1.6 libjpeg-turbo libwebp libzip pugixml freetype libsdl2 libsdl2-ttf libsdl2-mixer)

# scripts/install-deps.sh installs the tools (make web runs it first); this only checks.
check_host_tools() {
    local tool
    for tool in emcc emcmake dpkg-source apt-get cmake xz; do
        command -v "$tool" >/dev/null || { log "no $tool: run scripts/install-deps.sh"; exit 1; }
    done
    [ -d /usr/include/nlohmann ] && [ -d /usr/include/CLI ] || { log "no nlohmann-json or CLI11 headers: run scripts/install-deps.sh"; exit 1; }
}

# A private apt configuration with deb-src entries mirroring the machine's own Debian deb entries; the machine's
# lists stay untouched.
apt_dir="$cache_root/apt"
apt_opts=()
setup_source_lists() {
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mkdir -p "$apt_dir/lists/partial"
    local list="$apt_dir/sources.list.new"
    : >"$list"
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        # One-line form: "deb [options] URI suite components..."
        awk -v c="$codename" '$1 == "deb" { $1 = "deb-src"; for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/ && $i !~ /=/) { u = i; break }
            if ($(u + 1) ~ "^" c) print }' "$f" >>"$list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # deb822 form: one stanza per blank-line separated block.
        awk -v c="$codename" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && enabled != "no") {
                    n = split(suites, s, " ")
                    for (i = 1; i <= n; i++) if (s[i] ~ "^" c) {
                        opt = signed != "" ? "[signed-by=" signed "] " : ""
                        m = split(uris, u, " ")
                        for (j = 1; j <= m; j++) print "deb-src " opt u[j] " " s[i] " " comps
                    }
                }
                types = uris = suites = comps = signed = enabled = ""
            }
            /^[ \t]*$/ { flush(); next }
            /^#/ { next }
            { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ /, "")
              if (key == "types") types = $0; else if (key == "uris") uris = $0; else if (key == "suites") suites = $0
              else if (key == "components") comps = $0; else if (key == "signed-by") signed = $0
              else if (key == "enabled") enabled = tolower($0) }
            END { flush() }' "$f" >>"$list"
    done
    [ -s "$list" ] || { log "no Debian deb entries for $codename found in /etc/apt"; exit 1; }
    mv "$list" "$apt_dir/sources.list"
    apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
    mkdir -p "$apt_dir/cache/archives/partial"
    # Refresh the source lists at most once a day.
    if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null | head -1)" ]; then
        log "reading the source lists"
        apt-get "${apt_opts[@]}" update -q >&2
    fi
}

# Picks, per package, the newest version of the right upstream series whose sources can be fetched (a mirror may
# list a security update's sources without serving them) and keeps its sources in $cache_root/sources.
declare -A version dsc
fetch_sources() {
    local p v upstream got
    mkdir -p "$cache_root/sources"
    for p in "${order[@]}"; do
        got=""
        for v in $(apt-cache "${apt_opts[@]}" showsrc --only-source "$p" 2>/dev/null | awk '/^Version:/ { print $2 }' |
            sort -uVr); do
            upstream=${v#*:}
            upstream=${upstream%%[-+~]*}
            case "$upstream" in "${want[$p]}" | "${want[$p]}".*) ;; *) continue ;; esac
            local file="$cache_root/sources/${p}_${v#*:}.dsc"
            if [ ! -f "$file" ]; then
                (cd "$cache_root/sources" &&
                    apt-get "${apt_opts[@]}" source -q --download-only --only-source "$p=$v" >/dev/null 2>&1) || true
            fi
            if [ -f "$file" ]; then
                got=$v
                dsc[$p]=$file
                break
            fi
            log "sources of $p $v cannot be fetched; trying an older version"
        done
        [ -n "$got" ] || { log "no fetchable sources of $p ${want[$p]}.x"; exit 1; }
        version[$p]=$got
    done
}

cache_key() {
    {
        for p in "${order[@]}"; do echo "$p ${version[$p]}"; done
        emcc --version | head -1
        echo "recipe $recipe"
    } | sha256sum | cut -c1-16
}

unpack_source() {
    local p=$1 dir=$2
    mkdir -p "$(dirname "$dir")"
    # Applies the distribution's patches too.
    dpkg-source --no-check -x "${dsc[$p]}" "$dir" >&2
}

# Configure checks run their probes under node. Emscripten's output takes node's fetch for a browser's and fails
# on a file path, so node runs them with fetch off.
node_run="$(command -v node);--no-experimental-fetch"

cm() {
    local src=$1
    shift
    emcmake cmake -S "$src" -B "$src/build-web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "-DCMAKE_CROSSCOMPILING_EMULATOR=$node_run" "$@" >&2
    cmake --build "$src/build-web" -j"$jobs" >&2
    cmake --install "$src/build-web" >&2
}

build_one() {
    local p=$1 src=$2
    case "$p" in
    zlib)
        # The distribution's zlib keeps upstream's configure script, which knows Emscripten.
        (cd "$src" && CHOST=wasm32 emconfigure ./configure --static --prefix="$prefix" >&2 &&
            emmake make -j"$jobs" libz.a >&2 && emmake make install >&2)
        ;;
    libpng1.6) cm "$src" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix" ;;
    libjpeg-turbo) cm "$src" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF ;;
    libwebp)
        # The library alone (no tools, no threads); its x86 SIMD paths do not apply to WebAssembly.
        cm "$src" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
            -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
            -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_WEBP_JS=OFF -DWEBP_ENABLE_SIMD=OFF \
            -DWEBP_USE_THREAD=OFF
        ;;
    libzip)
        cm "$src" -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
            -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
            -DENABLE_OPENSSL=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DZLIB_ROOT="$prefix"
        ;;
    pugixml) cm "$src" -DPUGIXML_BUILD_TESTS=OFF ;;
    freetype)
        cm "$src" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON \
            -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
        ;;
    libsdl2)
        # The GLES2 renderer over WebGL; no threads (the page is not cross-origin isolated by default).
        cm "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
            -DSDL_RENDER_D3D=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=ON -DSDL_VIDEO_RENDER_OGL_ES2=ON
        ;;
    libsdl2-ttf)
        cm "$src" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
            -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dfreetype_DIR="$prefix/lib/cmake/freetype"
        ;;
    libsdl2-mixer)
        # MP3 through the decoder bundled in the sources (dr_mp3); every other format off.
        cm "$src" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
            -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
            -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
            -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
        ;;
    esac
}

# A fresh Emscripten cache is filled on the compiler's first use, which reports on stderr; configure scripts
# take any compiler output for an error, so the cache is filled here first.
warm_compiler() {
    local dir
    dir=$(mktemp -d)
    printf 'int main(void) { return 0; }\n' >"$dir/warm.c"
    emcc "$dir/warm.c" -o "$dir/warm.js" >&2 2>&1 || { rm -rf "$dir"; log "emcc cannot build a test program"; exit 1; }
    rm -rf "$dir"
}

main() {
    check_host_tools
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    setup_source_lists
    fetch_sources
    local key
    key=$(cache_key)
    prefix="$cache_root/$key/prefix"
    # The header-only libraries, copied so that the build never puts the host's include folder on its path.
    mkdir -p "$prefix/include/header-only"
    cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/header-only/"
    if [ "${1:-}" = --print-prefix ]; then
        [ -f "$cache_root/$key/done" ] || exit 1
        echo "$prefix"
        return
    fi
    if [ -f "$cache_root/$key/done" ]; then
        log "reusing $prefix"
        echo "$prefix"
        return
    fi
    mkdir -p "$prefix"
    warm_compiler
    local work="$cache_root/$key/work" p n=0
    for p in "${order[@]}"; do
        n=$((n + 1))
        if [ -f "$cache_root/$key/$p.built" ]; then continue; fi
        log "[$n/${#order[@]}] $p ${version[$p]}"
        rm -rf "${work:?}/$p"
        unpack_source "$p" "$work/$p"
        build_one "$p" "$work/$p"
        touch "$cache_root/$key/$p.built"
        rm -rf "${work:?}/$p"
    done
    touch "$cache_root/$key/done"
    log "built $prefix"
    echo "$prefix"
}

prefix=""
main "$@"
