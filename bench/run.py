#!/usr/bin/env python3
"""`make bench`: runs every benchmark and writes the figures they print.

Each native benchmark in build/native (medians of 5 repetitions) and the
two browser scripts write their own output to bench/output/; this script
then writes bench/results.md, one row per figure with its floor, ratio and
goal, the commit measured, the date and the machine's load while that part
ran, and copies the table into README.md between its two markers. A figure
in the README is so always the output of one run of the code it names.

`python3 bench/run.py --table` writes the table again from bench/output/
without running anything.
"""
import glob
import json
import os
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT = os.path.join(HERE, 'output')
NATIVE = os.path.join(ROOT, 'build', 'native')
RESULTS = os.path.join(HERE, 'results.md')
README = os.path.join(ROOT, 'README.md')
# The pages a hand writes are a count, the same in every repetition, and its
# store of 50,000 hands takes minutes to fill, one durable hand at a time.
REPETITIONS = {'pages_bench': 1}
BEGIN = '<!-- make bench writes this table: begin -->'
END = '<!-- make bench writes this table: end -->'


class LoadSampler:
    """The 1-minute load average, every 2 s, while one part runs."""

    def __init__(self):
        self.samples = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def _run(self):
        while True:
            with open('/proc/loadavg') as f:
                self.samples.append(float(f.read().split()[0]))
            if self._stop.wait(2):
                return

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()


def run_part(name, commands):
    """Runs one part's commands; records when and under what load."""
    began = time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())
    with LoadSampler() as load:
        for command in commands:
            print('+', ' '.join(os.path.relpath(c, ROOT) if c.startswith(ROOT) else c for c in command), flush=True)
            subprocess.run(command, cwd=ROOT, check=True)
    return {'began': began, 'load': [min(load.samples), max(load.samples)]}


def run_all():
    # Nothing of an earlier run may stand in for a figure this run failed to print.
    for stale in glob.glob(os.path.join(OUT, 'native', '*.json')) + \
            [os.path.join(OUT, name) for name in ('web.json', 'web-store.json', 'run.json')]:
        if os.path.exists(stale):
            os.remove(stale)
    os.makedirs(os.path.join(OUT, 'native'), exist_ok=True)
    benches = sorted(b for b in glob.glob(os.path.join(NATIVE, '*_bench')) if os.access(b, os.X_OK))
    if not benches:
        sys.exit('no benchmarks in build/native: run make native')
    commit = subprocess.run(['git', 'rev-parse', '--short', 'HEAD'], cwd=ROOT, capture_output=True, text=True,
                            check=True).stdout.strip()
    dirty = subprocess.run(['git', 'status', '--porcelain', '--untracked-files=no'], cwd=ROOT, capture_output=True,
                           text=True, check=True).stdout.strip()
    parts = {}
    parts['native'] = run_part('native', [
        [b, f'--benchmark_repetitions={REPETITIONS.get(os.path.basename(b), 5)}',
         '--benchmark_report_aggregates_only=true',
         '--benchmark_out=' + os.path.join(OUT, 'native', os.path.basename(b) + '.json'),
         '--benchmark_out_format=json'] for b in benches])
    parts['web'] = run_part('web', [['node', 'bench/web/measure.mjs']])
    parts['web-store'] = run_part('web-store', [['node', 'bench/web/store.mjs']])
    run = {'commit': commit + (' (uncommitted changes)' if dirty else ''), 'cores': os.cpu_count(),
           'affinity': len(os.sched_getaffinity(0)), 'parts': parts}
    with open(os.path.join(OUT, 'run.json'), 'w') as f:
        json.dump(run, f, indent=2)


# Reading the outputs.

class Native:
    def __init__(self):
        self.medians = {}
        for path in glob.glob(os.path.join(OUT, 'native', '*.json')):
            with open(path) as f:
                for b in json.load(f)['benchmarks']:
                    if b.get('aggregate_name') == 'median':
                        self.medians[b['run_name'].replace('/manual_time', '')] = b

    def ms(self, name, field='real_time'):
        b = self.medians[name]
        scale = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b['time_unit']]
        return b[field] * scale

    def counter(self, name, key):
        return self.medians[name][key]


def duration(ms):
    if ms < 1e-3:
        return f'{ms * 1e6:.1f} ns'
    if ms < 1:
        return f'{ms * 1e3:.1f} µs' if ms < 0.1 else f'{ms:.2f} ms'
    return f'{ms:.1f} ms' if ms >= 10 else f'{ms:.2f} ms'


def ratio(x):
    return f'{x:.4f}×' if x < 0.01 else f'{x:.2f}×'


def verdict(ok):
    return 'met' if ok else '**missed**'


def native_rows(n):
    rows = []

    def add(figure, measured, floor, compared, goal, ok):
        rows.append((figure, measured, floor, compared, goal, '' if ok is None else verdict(ok), 'native'))

    grow, chunk = n.ms('BM_GrowOneChunkAtTheTop'), n.ms('BM_FormatChunkFloor')
    add('Picker: one chunk of growth at the top, against formatting its 12,288 decimal texts',
        duration(grow), duration(chunk), ratio(grow / chunk), '≤ 2×', grow / chunk <= 2)
    hand, bare = n.ms('BM_ConfirmedHand'), n.ms('BM_BareWriteGroup')
    hand_cpu, bare_cpu = n.ms('BM_ConfirmedHand', 'cpu_time'), n.ms('BM_BareWriteGroup', 'cpu_time')
    add('A confirmed hand (tap on "確定" to commit), against a bare BEGIN, 2 INSERTs, COMMIT',
        f'{duration(hand)} (CPU {duration(hand_cpu)})', f'{duration(bare)} (CPU {duration(bare_cpu)})',
        f'{ratio(hand / bare)} (CPU {ratio(hand_cpu / bare_cpu)})', '≤ 1.5×', hand / bare <= 1.5)
    cold = 'BM_ColdStartAgainstFloor'
    start, scans = n.counter(cold, 'start_10k_ms'), n.counter(cold, 'scans_ms')
    add('Cold start on 10,000 hands, against stepping through every row of the two tables it reads',
        f'{duration(start)} (empty store: {duration(n.counter(cold, "empty_start_ms"))})', duration(scans),
        ratio(start / scans), '≤ 2×', start / scans <= 2)
    built = n.ms('BM_RecordListBuild/10000')
    add('Record list of 10,000 hands: the rows built', duration(built), '', '', '≤ 50 ms', built <= 50)
    tapped = n.ms('BM_RecordListFromTap')
    add('Record list of 10,000 hands: from the tap on "紀錄" to the list on screen', duration(tapped), '', '',
        '≤ 50 ms', tapped <= 50)
    add('A correction in a 10,000-hand game (write group, rebuild, list and wheels)',
        duration(n.ms('BM_CorrectionOverTenThousandHands')), '', '', '', None)
    add('Rebuild of the totals over 10,000 hands', duration(n.ms('BM_CalcAccuScore/10000')), '', '', '', None)
    stats, scan = n.ms('BM_FinishedStatistics/10000'), n.ms('BM_ScanOfTheHands/10000')
    add('Statistics over 10,000 finished hands, against one plain scan of them (one finished game / the game '
        'in play at 10,000 hands)',
        f'{duration(stats)} ({duration(n.ms("BM_OneGameStatistics/10000"))} / '
        f'{duration(n.ms("BM_CurrentGameStatistics/10000"))})', duration(scan), ratio(stats / scan), '≤ 20 ms',
        stats <= 20)
    add("Counter screen's load: empty store / 10,000 hands",
        f'{duration(n.ms("BM_CounterLoad/0"))} / {duration(n.ms("BM_CounterLoad/10000"))}', '', '', '', None)
    add('What a save adds before its write group: the "score%d" keys written and the preferences flushed',
        duration(n.ms('BM_PreferencesFlushOfASave')), '', '', '', None)
    return rows


def web_rows(web, store):
    rows = []

    def add(figure, measured, floor, compared, goal, ok, part='web'):
        rows.append((figure, measured, floor, compared, goal, '' if ok is None else verdict(ok), part))

    if web:
        # By kind: the files' names carry their content's hash.
        kinds = {}
        for name, f in web['files'].items():
            kind = os.path.splitext(name)[1].lstrip('.') or name
            kinds[kind] = kinds.get(kind, 0) + f['gzip']
        parts = ', '.join(f'{kind} {size / 1024:.1f}' for kind, size in sorted(kinds.items(), key=lambda kv: -kv[1]))
        add('Browser: bundle, every JS, CSS and wasm response of a first load, gzip -9',
            f'{web["bundleGzipKB"]} KB ({parts})', '', '', '≤ 340 KB', web['bundleGzipKB'] <= 340)
        # The starts: each against the page that only fetches and instantiates
        # the same wasm and paints one button, served the same way, in the same run.
        starts = [('start', 'warm, opened anew (from a blank page)', '1×', 25),
                  ('start4x', 'warm, opened anew', '4×', 100),
                  ('reload', 'warm, reloaded over its own last start', '1×', 25),
                  ('reload4x', 'warm, reloaded', '4×', 100),
                  ('coldStart', 'cold (a fresh profile: no service worker, empty HTTP cache)', '1×', 150)]
        for key, what, rate, goal in starts:
            s = web.get(key)
            if not s:
                continue
            over = s['median'] - s['floorMedian']
            add(f'Browser: start, {what}, CPU {rate}, navigation to the wheels painted, median of {len(s["app"])}',
                f'{s["median"]:.1f} ms', f'{s["floorMedian"]:.1f} ms', f'+{over:.1f} ms', f'≤ floor + {goal} ms',
                over <= goal)
        for key, rate in (('start', '1×'), ('start4x', '4×')):
            p = web.get(key, {}).get('split')
            if p:
                add(f'Browser: the warm start at {rate} taken apart (medians, ms)',
                    f'script {p["script"]}, wasm {p["wasm"]}, runtime and store {p["runtimeAndFiles"]} (the store '
                    f'kept main waiting {p["storeAfterWasm"]}; its lock took {p["lock"]}, its open '
                    f'{p["indexedDbOpen"]}), open and build {p["openAndBuild"]}, first flush {p["firstFlush"]}, '
                    f'images {p["imagesDecoded"]}, first frame {p["paint"]}',
                    f'instantiated at {p["floorInstantiated"]}', '', '', None)
        n = web.get('start', {}).get('navigation')
        if n:
            add('Browser: the page answered by the service worker, warm, from navigation start to its last byte',
                f'{n["responseEnd"]:.1f} ms (first byte {n["responseStart"]:.1f})', '', '', '≤ 8 ms',
                n['controlled'] and n['responseEnd'] <= 8)
        tap_floor = web['tapFloorMedianMs']
        for what, key in (('a fan button', 'tapFanMedianMs'), ('"確定"', 'tapConfirmMedianMs')):
            add(f'Browser: tap on {what}, from when it reaches the page to the frame after it painted, median of '
                f'{len(web["tapsFanMs"])}, against the same tap on a button that does nothing',
                f'{web[key]:.1f} ms', f'{tap_floor:.1f} ms', f'+{web[key] - tap_floor:.1f} ms', '≤ floor + 3 ms',
                web[key] - tap_floor <= 3)
        slow = web.get('tapSlow')
        if slow:
            for what, key in (('a fan button', 'fanMedianMs'), ('"確定"', 'confirmMedianMs')):
                add(f'Browser: the same tap on {what} with the CPU {slow["rate"]}× slower (DevTools\' throttling, '
                    f'on both pages), median of {len(slow["fanMs"])}',
                    f'{slow[key]:.1f} ms', f'{slow["floorMedianMs"]:.1f} ms',
                    f'+{slow[key] - slow["floorMedianMs"]:.1f} ms', '≤ floor + 20 ms',
                    slow[key] - slow['floorMedianMs'] <= 20)
        add('Browser: wasm memory after load (grows on demand)', f'{web["wasmMemoryMiB"]} MiB', '', '', '≤ 4 MiB',
            web['wasmMemoryMiB'] <= 4)
        add('Browser: heap in use after load / after an evening of hands / after loading 10,000 hands',
            f'{web["heapInUseMiB"]} / {web["eveningHeapInUseMiB"]} / {web["manyHandsHeapInUseMiB"]} MiB '
            f'(wasm memory {web["wasmMemoryMiB"]} / {web["eveningWasmMemoryMiB"]} / '
            f'{web["manyHandsWasmMemoryMiB"]} MiB)', '', '', '', None)
        add('Browser: JS heap after load', f'{web["jsHeapMiB"]} MiB', '', '', '', None)
    if store:
        p = store['pages']
        add(f'Browser: store of {store["hands"]:,} hands ({store["fileKB"]} KB): pages written per hand, median / '
            'max', f'{p["pagesPerHand"]} / {p["maxPagesPerHand"]}', '', '', '≤ 8', p['pagesPerHand'] <= 8,
            'web-store')
        floor = store.get('floor')
        add('Browser: save of one hand to the store, start to complete, median / max', f'{p["saveMs"]} / '
            f'{p["maxSaveMs"]} ms', f'{floor["saveMs"]} / {floor["maxSaveMs"]} ms' if floor else '', '',
            '≤ 10 ms', p['saveMs'] <= 10, 'web-store')
        add(f'Browser: load of {store["hands"]:,} hands to the first frame, median of {len(p["loads"])}',
            f'{p["loadMs"]} ms', f'{floor["loadMs"]} ms' if floor else '', '', '', None, 'web-store')
    return rows


def read_json(path):
    try:
        with open(path) as f:
            return json.load(f)
    except FileNotFoundError:
        return None


def loads(part):
    low, high = part['load']
    return f'{low:.1f}' if abs(high - low) < 0.05 else f'{low:.1f} to {high:.1f}'


def table():
    run = read_json(os.path.join(OUT, 'run.json'))
    if not run:
        sys.exit('bench/output/run.json missing: run make bench')
    rows = native_rows(Native()) + web_rows(read_json(os.path.join(OUT, 'web.json')),
                                             read_json(os.path.join(OUT, 'web-store.json')))
    cores = f'{run["affinity"]} of {run["cores"]} cores' if run['affinity'] != run['cores'] else \
        f'{run["cores"]} cores'
    lines = [
        f'Written by `make bench` from its own output (`bench/run.py`), commit {run["commit"]}, on {cores}; '
        'the load is the 1-minute load average while that part ran (native benchmarks, `measure.mjs`, '
        '`store.mjs`). Native: medians of 5 repetitions, RelWithDebInfo build.',
        '',
        '| Figure | Measured | Floor | Against the floor | Goal | | Measured on |',
        '|---|---|---|---|---|---|---|',
    ]
    for figure, measured, floor, compared, goal, ok, part in rows:
        p = run['parts'][part]
        when = f'{p["began"]}, load {loads(p)}'
        lines.append(f'| {figure} | {measured} | {floor} | {compared} | {goal} | {ok} | {when} |')
    text = '\n'.join(lines) + '\n'
    with open(RESULTS, 'w') as f:
        f.write('# Benchmark figures\n\n' + text)
    with open(README) as f:
        readme = f.read()
    if BEGIN in readme and END in readme:
        head, rest = readme.split(BEGIN, 1)
        _, tail = rest.split(END, 1)
        with open(README, 'w') as f:
            f.write(head + BEGIN + '\n' + text + END + tail)
    print(text)


if __name__ == '__main__':
    if '--table' not in sys.argv:
        run_all()
    table()
