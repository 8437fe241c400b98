#!/usr/bin/env bash
# Fails when a source file crosses a layer (the README's "Architecture" says
# which folder may include which). Reads the tree under the folder given,
# the repository by default; prints one line per crossing.
set -uo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
crossings=0

# C and C++ sources and headers under the given folders.
sources() {
    find "$@" -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) \
        -not -path '*/node_modules/*' 2>/dev/null
}

# Lines of the files read from stdin that include a path matching the pattern.
includes() {
    xargs -r grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$1" 2>/dev/null
}

report() {
    local line
    while IFS= read -r line; do
        printf 'layers: %s: %s\n' "$1" "$line" >&2
        crossings=$((crossings + 1))
    done
}

report "the toolkit includes a backend; the renderer interface is the toolkit's own" \
    < <(sources src/platform/ui | includes '[^">]*backend/')

report "a backend header outside src/platform/backend/" \
    < <(sources src | grep -v -e '^src/platform/backend/' -e '^src/platform/ui/' | includes '[^">]*platform/backend/')

report "EM_JS or EM_ASM outside src/platform/backend/web/; declare a function of a --js-library file instead" \
    < <(sources src tests bench | grep -v '^src/platform/backend/web/' | xargs -r grep -HnE '\bEM_(JS|ASM)')

report "the platform's lower layers include a higher one" \
    < <({ sources src/platform/foundation | includes 'platform/(db|ui|ads|backend)/'
          sources src/platform/db | includes 'platform/(ui|ads|backend)/'
          sources src/platform/ui | includes 'platform/ads/'; })

report "the platform layer includes the system's own code" \
    < <(sources src/platform | includes '(app|scoring|store|counter|records|settings|games|rules|ads)/')

# Includes of a folder (a path with a slash) other than the given ones.
includes_beyond() {
    includes '[^">]*/' | grep -vE "^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($1)/"
}

report "scoring/ includes more than the platform; hands are valued below the store and the screens" \
    < <(sources src/scoring | includes_beyond 'platform|scoring')

report "the store includes a folder above it; it stands on scoring/ and the platform only" \
    < <(sources src/store | includes_beyond 'platform|scoring|store')

report "a screen includes the counter screen; reach it through a notification or a small interface" \
    < <(sources src | grep -v -e '^src/counter/' -e '^src/app/' -e '^src/main\.cpp$' | includes 'counter/')

if [ "$crossings" -ne 0 ]; then
    echo "layers: $crossings crossing(s)" >&2
    exit 1
fi
echo "layers: no crossings"
