#!/usr/bin/env python3
"""Engine throughput, driven over JSON lines as the application drives it.

Usage: bench/engine_bench.py ENGINE SEED_DIR [--files N]

  first   a fresh engine (own settings and cache folders): start to first
          reply, then the first plan of 30 and of 2,000 files against a second
          plan of other files of the same kinds (OCR on), in milliseconds
  mixed   N files (photos, digital PDFs, Office files, e-mails, text) planned,
          without OCR, from a fresh engine: seconds and files per second
  pdfs    1,000 copies of one digital PDF planned: files per second
  copy    N small files copied into an output folder: files per second
  rename  N small files renamed in place: files per second

SEED_DIR holds sample documents to multiply (any folder of .pdf .docx .eml
.jpg .txt files). Nothing here is run by the tests.
"""
import argparse, json, os, shutil, subprocess, sys, tempfile, time


class Engine:
    def __init__(self, binary, settings, cache=None):
        env = dict(os.environ, DATEWRIGHT_SETTINGS_DIR=settings)
        if cache:
            env["XDG_CACHE_HOME"] = cache
        self.p = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)
        self.n = 0

    def call(self, method, params=None):
        self.n += 1
        self.p.stdin.write(json.dumps({"id": self.n, "method": method, "params": params or {}}) + "\n")
        self.p.stdin.flush()
        reply = json.loads(self.p.stdout.readline())
        if not reply.get("ok"):
            raise RuntimeError(f"{method}: {reply.get('error')}")
        return reply["result"]

    def until(self, phase_busy):
        while True:
            s = self.call("status")
            if s.get("phase") != phase_busy:
                return s
            time.sleep(0.01)

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def seeds(folder):
    out = []
    for root, _, names in os.walk(folder):
        for n in names:
            if os.path.splitext(n)[1].lower() in (".pdf", ".docx", ".eml", ".jpg", ".txt"):
                out.append(os.path.join(root, n))
    return sorted(out)


def backdate(folder):
    for root, _, names in os.walk(folder):
        for n in names:
            os.utime(os.path.join(root, n), (1700000000, 1700000000))


def plan(engine, folder):
    start = time.monotonic()
    engine.call("plan", {"paths": [folder], "config": {"file_template": "{date} - {name}"}})
    s = engine.until("scanning")
    return time.monotonic() - start, s


def fill(folder, pool, n, salt):
    """N copies of the seeds, each with bytes of its own after the end of its
    content (so no reading or OCR text is shared between folders by content)."""
    for i in range(n):
        src = pool[i % len(pool)]
        d = os.path.join(folder, f"d{i // 500}")
        os.makedirs(d, exist_ok=True)
        dst = os.path.join(d, f"{i:05d}-{os.path.basename(src)}")
        shutil.copyfile(src, dst)
        if os.path.splitext(src)[1].lower() in (".jpg", ".pdf", ".txt", ".eml"):
            with open(dst, "ab") as f:
                f.write(f"\n{salt}-{i}\n".encode())
    backdate(folder)


def first_plans(binary, pool, tmp, runs=9):
    for n in (30, 2000):
        a, b = os.path.join(tmp, f"first-a{n}"), os.path.join(tmp, f"first-b{n}")
        fill(a, pool, n, "a")
        fill(b, pool, n, "b")
        starts, firsts, seconds = [], [], []
        for r in range(runs):
            t = time.monotonic()
            e = Engine(binary, os.path.join(tmp, f"first-s{n}-{r}"), os.path.join(tmp, f"first-c{n}-{r}"))
            e.call("version")
            starts.append(time.monotonic() - t)
            firsts.append(plan(e, a)[0])
            seconds.append(plan(e, b)[0])
            e.close()
        med = lambda xs: 1000 * sorted(xs)[len(xs) // 2]
        print(f"first: {n} files, median of {runs}: start {med(starts):.0f} ms, first plan {med(firsts):.0f} ms, "
              f"second plan {med(seconds):.0f} ms")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("engine")
    ap.add_argument("seed_dir")
    ap.add_argument("--files", type=int, default=10000)
    a = ap.parse_args()
    pool = seeds(a.seed_dir)
    if not pool:
        sys.exit("no seed documents")
    tmp = tempfile.mkdtemp(prefix="dw-bench-")
    try:
        first_plans(a.engine, pool, tmp)

        # mixed folder
        mixed = os.path.join(tmp, "mixed")
        for i in range(a.files):
            src = pool[i % len(pool)]
            d = os.path.join(mixed, f"d{i // 500}")
            os.makedirs(d, exist_ok=True)
            shutil.copyfile(src, os.path.join(d, f"{i:05d}-{os.path.basename(src)}"))
        backdate(mixed)
        e = Engine(a.engine, os.path.join(tmp, "s1"))
        e.call("settings_update", {"patch": {"ocr": False}})
        secs, s = plan(e, mixed)
        dated = sum(1 for it in s.get("items", []) if it.get("date"))
        print(f"mixed: {a.files} files planned in {secs:.2f} s ({a.files / secs:.0f} files/s), "
              f"{dated} dated, phase {s.get('phase')}")
        e.close()

        # one-page digital PDFs
        pdf = next((p for p in pool if p.lower().endswith(".pdf")), None)
        if pdf:
            pdfs = os.path.join(tmp, "pdfs")
            os.makedirs(pdfs)
            for i in range(1000):
                shutil.copyfile(pdf, os.path.join(pdfs, f"{i:04d}.pdf"))
            backdate(pdfs)
            e = Engine(a.engine, os.path.join(tmp, "s2"))
            e.call("settings_update", {"patch": {"ocr": False}})
            secs, s = plan(e, pdfs)
            print(f"pdfs: 1000 copies of {os.path.basename(pdf)} planned in {secs:.2f} s ({1000 / secs:.0f} files/s)")
            e.close()

        # copy and rename in place of small files
        small = os.path.join(tmp, "small")
        for i in range(a.files):
            d = os.path.join(small, f"d{i // 1000}")
            os.makedirs(d, exist_ok=True)
            with open(os.path.join(d, f"IMG_2020{1 + i % 12:02d}{1 + i % 28:02d}_{i:06d}.jpg"), "wb") as f:
                f.write(os.urandom(2048))
        backdate(small)
        e = Engine(a.engine, os.path.join(tmp, "s3"))
        plan(e, small)
        start = time.monotonic()
        e.call("execute", {"mode": "copy", "output": os.path.join(tmp, "out"), "exclude": []})
        s = e.until("running")
        secs = time.monotonic() - start
        print(f"copy: {s.get('done')} files in {secs:.2f} s ({s.get('done', 0) / secs:.0f} files/s), "
              f"phase {s.get('phase')}, {len(s.get('errors', []))} errors")
        plan(e, small)
        start = time.monotonic()
        e.call("execute", {"mode": "in_place", "output": "", "exclude": []})
        s = e.until("running")
        secs = time.monotonic() - start
        print(f"rename: {s.get('done')} files in {secs:.2f} s ({s.get('done', 0) / secs:.0f} files/s), "
              f"phase {s.get('phase')}, {len(s.get('errors', []))} errors")
        e.close()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
