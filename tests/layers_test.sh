#!/usr/bin/env bash
# The layer check on small trees of its own: each crossing fails it with its
# own reason, and a tree that holds every allowed include passes.
set -uo pipefail

check=$(cd "$(dirname "$0")/.." && pwd)/scripts/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree where every folder includes only what it may.
allowed_tree() {
    local tree=$1
    mkdir -p "$tree"/src/{platform/{ui,backend/web,foundation/web},counter,records,app} "$tree"/tests "$tree"/bench
    printf '#include "platform/ui/Renderer.h"\n#include "platform/foundation/Log.h"\n' > "$tree/src/platform/ui/View.cpp"
    mkdir -p "$tree"/src/platform/{db,ads}
    printf '#include "platform/foundation/Log.h"\n' > "$tree/src/platform/db/Database.cpp"
    printf '#include "platform/ui/View.h"\n' > "$tree/src/platform/ads/BannerView.h"
    printf '#include "platform/backend/HeadlessRenderer.h"\n' > "$tree/src/platform/backend/HeadlessDriver.cpp"
    printf '#include <emscripten.h>\nEM_JS(void, f, (), {});\n' > "$tree/src/platform/backend/web/Bridge.cpp"
    printf '#include "records/RecordsDelegate.h"\n' > "$tree/src/counter/TilewiseViewController.h"
    printf '#include "counter/TilewiseViewController.h"\n' > "$tree/src/app/Tilewise.cpp"
    mkdir -p "$tree"/src/{scoring,store,games}
    printf '#include "platform/db/Database.h"\n#include "scoring/RuleSet.h"\n#include <array>\n' \
        > "$tree/src/scoring/Common.h"
    printf '#include "scoring/Common.h"\n#include "store/WriteGroup.h"\n#include "platform/foundation/Log.h"\n' \
        > "$tree/src/store/RebuiltSnapshot.cpp"
    printf '#include "store/RuleStore.h"\n#include "scoring/Common.h"\n' > "$tree/src/games/Valuation.cpp"
    printf '#include "counter/TilewiseViewController.h"\n' > "$tree/src/main.cpp"
    printf '#include "platform/backend/HeadlessDriver.h"\n#include "counter/TilewiseViewController.h"\n' \
        > "$tree/tests/counter_test.cpp"
    printf '// EM_JS is the bridge'"'"'s business, not ours.\n' > "$tree/src/records/Notes.txt"
}

expect() {
    local what=$1 want=$2 tree=$3 out rc
    out=$("$check" "$tree" 2>&1)
    rc=$?
    if [ "$want" = pass ] && [ $rc -ne 0 ]; then
        echo "FAIL $what: expected no crossing, got rc $rc: $out"
        failures=$((failures + 1))
    elif [ "$want" != pass ] && { [ $rc -ne 1 ] || ! grep -qF -- "$want" <<<"$out"; }; then
        echo "FAIL $what: expected rc 1 and \"$want\", got rc $rc: $out"
        failures=$((failures + 1))
    else
        echo "ok $what"
    fi
}

allowed_tree "$work/allowed"
expect "every allowed include" pass "$work/allowed"

# file | its text | the reason the check must give
cases=(
    'src/platform/ui/Application.cpp|#include "platform/backend/HeadlessRenderer.h"|the toolkit includes a backend'
    'src/platform/ui/View.cpp|  #  include <platform/backend/Renderer.h>|the toolkit includes a backend'
    'src/platform/ui/Window.h|#include "../backend/Input.h"|the toolkit includes a backend'
    'src/counter/CounterLayout.cpp|#include "platform/backend/HeadlessDriver.h"|a backend header outside src/platform/backend/'
    'src/main.cpp|#include "platform/backend/web/DomRenderer.h"|a backend header outside src/platform/backend/'
    'src/platform/foundation/web/DefaultsStorage.cpp|EM_JS(void, store, (), {});|EM_JS or EM_ASM outside'
    'src/store/Persist.cpp|  EM_ASM({ console.log(1); });|EM_JS or EM_ASM outside'
    'tests/web_test.cpp|int x = EM_ASM_INT({ return 1; });|EM_JS or EM_ASM outside'
    'src/platform/foundation/Log.cpp|#include "platform/db/Database.h"|the platform'"'"'s lower layers include a higher one'
    'src/platform/db/Database.h|#include "platform/ui/View.h"|the platform'"'"'s lower layers include a higher one'
    'src/platform/ui/View.cpp|#include "platform/ads/BannerView.h"|the platform'"'"'s lower layers include a higher one'
    'src/platform/ui/Label.cpp|#include "scoring/Common.h"|the platform layer includes the system'"'"'s own code'
    'src/platform/db/Database.cpp|#include "store/WriteGroup.h"|the platform layer includes the system'"'"'s own code'
    'src/scoring/RuleSet.h|#include "store/WriteGroup.h"|scoring/ includes more than the platform'
    'src/scoring/Common.cpp|  #  include "../games/Archive.h"|scoring/ includes more than the platform'
    'src/scoring/CommonRules.cpp|#include <app/ModelManager.h>|scoring/ includes more than the platform'
    'src/store/RebuiltSnapshot.cpp|#include "games/Valuation.h"|the store includes a folder above it'
    'src/store/StoreRows.h|#include "records/RecordNames.h"|the store includes a folder above it'
    'src/records/EditRecordViewCtrl.cpp|#include "counter/TilewiseViewController.h"|a screen includes the counter screen'
    'src/settings/SettingViewController.h|#include "counter/PickerRowList.h"|a screen includes the counter screen'
)
n=0
for case in "${cases[@]}"; do
    IFS='|' read -r file text reason <<<"$case"
    n=$((n + 1))
    tree="$work/case$n"
    allowed_tree "$tree"
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$text" >> "$tree/$file"
    expect "$file: $text" "$reason" "$tree"
done

[ $failures -eq 0 ]
