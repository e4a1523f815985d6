#!/usr/bin/env python3
"""Text recognition throughput, driven over JSON lines as the application drives it.

Usage: bench/ocr_bench.py ENGINE SCAN_PDF [SCAN_PDF…] [--pages N]

Makes N one-page scans (copies of the given scanned PDFs, each made distinct
by a trailing comment so that the recognised-text cache cannot answer), plans
them with OCR on and an empty cache, and prints the wall time and, when perf
is there, the CPU time of the engine and its reader workers per page.
With the tesseract command (and pdftoppm for PDFs) on PATH, the same pages
are also read by `tesseract PAGE -` on one thread, pages of PDFs rendered at
the engine's 200 dpi, and the engine's CPU time per page is printed as a ratio
of the command's. Nothing here is run by the tests.
"""
import argparse, json, os, resource, shutil, subprocess, sys, tempfile, time


def peer_cpu(scans, tmp):
    """CPU seconds per page of the tesseract command on one thread, or None."""
    pages = []
    for i, src in enumerate(scans):
        if src.lower().endswith(".pdf"):
            if not shutil.which("pdftoppm"):
                continue
            base = os.path.join(tmp, f"peer-{i}")
            subprocess.run(["pdftoppm", "-r", "200", "-gray", "-f", "1", "-l", "1", "-png", src, base],
                           check=False, capture_output=True)
            made = [f for f in os.listdir(tmp) if f.startswith(f"peer-{i}-")]
            pages += [os.path.join(tmp, f) for f in made]
        else:
            pages.append(src)
    if not pages:
        return None
    env = dict(os.environ, OMP_THREAD_LIMIT="1")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    for page in pages:
        subprocess.run(["tesseract", page, "-"], env=env, check=False, capture_output=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return used / len(pages)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("engine")
    ap.add_argument("scans", nargs="+")
    ap.add_argument("--pages", type=int, default=60)
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="dw-ocr-bench-")
    try:
        folder = os.path.join(tmp, "scans")
        os.makedirs(folder)
        for i in range(a.pages):
            src = a.scans[i % len(a.scans)]
            dst = os.path.join(folder, f"{i:04d}-{os.path.basename(src)}")
            with open(src, "rb") as f, open(dst, "wb") as out:
                out.write(f.read() + f"\n% copy {i}\n".encode())
            os.utime(dst, (1700000000, 1700000000))
        env = dict(os.environ, DATEWRIGHT_SETTINGS_DIR=os.path.join(tmp, "settings"),
                   XDG_CACHE_HOME=os.path.join(tmp, "cache"))
        stat = os.path.join(tmp, "perf.txt")
        argv = [a.engine]
        if shutil.which("perf"):
            argv = ["perf", "stat", "-x,", "-e", "task-clock", "-o", stat] + argv
        p = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)
        n = 0

        def call(method, params=None):
            nonlocal n
            n += 1
            p.stdin.write(json.dumps({"id": n, "method": method, "params": params or {}}) + "\n")
            p.stdin.flush()
            return json.loads(p.stdout.readline())["result"]

        call("settings_update", {"patch": {"ocr": True}})
        start = time.monotonic()
        call("plan", {"paths": [folder], "config": {}})
        while (s := call("status")).get("phase") == "scanning":
            time.sleep(0.02)
        wall = time.monotonic() - start
        dated = sum(1 for it in s.get("items", []) if it.get("date"))
        p.stdin.close()
        p.wait()
        cpu = None
        line = f"ocr: {a.pages} scanned pages in {wall:.2f} s on {os.cpu_count()} cores, {dated} dated"
        if os.path.exists(stat):
            for row in open(stat):
                parts = row.strip().split(",")
                if len(parts) > 2 and parts[2] == "task-clock":
                    cpu = float(parts[0]) / 1000
                    line += f"; CPU {cpu:.1f} s, {cpu / a.pages:.2f} s per page per core"
        print(line)
        if cpu is not None and shutil.which("tesseract"):
            peer = peer_cpu(a.scans[: a.pages], tmp)
            if peer:
                print(f"tesseract command: {peer:.2f} s per page; engine/command: {cpu / a.pages / peer:.2f}")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
