#!/usr/bin/env python3
"""Engine throughput, driven over JSON lines as the application drives it.

Usage: bench/engine_bench.py ENGINE [SEED_DIR] [--files N] [--only SECTION,...]
                             [--scratch DIR] [--kills N]

  first   a fresh engine (own settings and cache folders): start to first
          reply, then the first plan of 30 and of 2,000 files against a second
          plan of other files of the same kinds (OCR on), in milliseconds
  mixed   N files (photos, digital PDFs, Office files, e-mails, text) planned,
          without OCR, from a fresh engine: seconds and files per second
  pdfs    1,000 copies of one digital PDF planned: files per second
  copy    N small files copied into an output folder, against `cp -r` + `sync`
          of the same tree in the same run: files per second and the ratio
  large   20 files of 200 MB copied, against `cp` + `sync`: the ratio
  rename  N small files renamed in place: files per second
  kills   the engine killed (SIGKILL) at random moments of copy and rename
          runs until --kills of them landed inside a run; after each recovery
          no file may be lost, doubled or left as a temporary file

SEED_DIR (needed by mixed and pdfs) holds sample documents to multiply (any
folder of .pdf .docx .eml .jpg .txt files). --scratch puts the files on another
file system (durable flushes cost nothing on tmpfs). Nothing here is run by the
tests.
"""
import argparse, hashlib, json, os, random, shutil, signal, sqlite3, subprocess, sys, tempfile, time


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

    def kill(self):
        self.p.send_signal(signal.SIGKILL)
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


TEMPORARY_PREFIX = ".datewright-partial-"


def small_tree(folder, files, size=2048):
    for i in range(files):
        d = os.path.join(folder, f"d{i // 1000}")
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, f"IMG_2020{1 + i % 12:02d}{1 + i % 28:02d}_{i:06d}.jpg"), "wb") as f:
            f.write(os.urandom(size))
    backdate(folder)


def timed(argv):
    """Seconds a peer command takes, from a disk with nothing left to write."""
    subprocess.run(["sync"], check=True)
    start = time.monotonic()
    subprocess.run(argv, check=True)
    return time.monotonic() - start


def run(engine, mode, output=""):
    subprocess.run(["sync"], check=True)
    start = time.monotonic()
    engine.call("execute", {"mode": mode, "output": output, "exclude": []})
    s = engine.until("running")
    return time.monotonic() - start, s


def report(label, files, secs, s, peer=None, peer_secs=None, target=None):
    line = (f"{label}: {s.get('done')} files in {secs:.2f} s ({s.get('done', 0) / secs:.0f} files/s), "
            f"phase {s.get('phase')}, {len(s.get('errors', []))} errors")
    if peer:
        line += f"; {peer}: {peer_secs:.2f} s ({files / peer_secs:.0f} files/s); ratio {peer_secs / secs:.2f}"
    if target:
        line += f"; {target}"
    print(line, flush=True)


def bench_copy(a, tmp):
    small = os.path.join(tmp, "small")
    small_tree(small, a.files)
    peer = timed(["sh", "-c", 'cp -r "$0" "$1" && sync', small, os.path.join(tmp, "cp-out")])
    shutil.rmtree(os.path.join(tmp, "cp-out"))
    e = Engine(a.engine, os.path.join(tmp, "s-copy"))
    plan(e, small)
    secs, s = run(e, "copy", os.path.join(tmp, "out"))
    e.close()
    report("copy", a.files, secs, s, "cp -r + sync", peer, "target: ratio >= 0.50")
    shutil.rmtree(os.path.join(tmp, "out"))
    return small


def bench_large(a, tmp):
    big = os.path.join(tmp, "big")
    os.makedirs(big)
    block = os.urandom(1 << 20)
    for i in range(20):
        with open(os.path.join(big, f"VID_202001{1 + i:02d}_120000.bin"), "wb") as f:
            for k in range(200):
                f.write(block[k:] + block[:k])
    backdate(big)
    dest = os.path.join(tmp, "cp-big")
    os.makedirs(dest)
    peer = timed(["sh", "-c", 'cp "$0"/* "$1" && sync', big, dest])
    shutil.rmtree(dest)
    e = Engine(a.engine, os.path.join(tmp, "s-large"))
    plan(e, big)
    secs, s = run(e, "copy", os.path.join(tmp, "big-out"))
    e.close()
    report("large", 20, secs, s, "cp + sync", peer, "target: ratio >= 0.90")
    shutil.rmtree(os.path.join(tmp, "big-out"))
    shutil.rmtree(big)


def bench_rename(a, tmp, small):
    if small is None:
        small = os.path.join(tmp, "small")
        small_tree(small, a.files)
    e = Engine(a.engine, os.path.join(tmp, "s-rename"))
    plan(e, small)
    secs, s = run(e, "in_place")
    e.close()
    report("rename", a.files, secs, s, target=f"target: >= 5000 files/s")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.blake2b(f.read(), digest_size=16).hexdigest()


def contents(folder):
    """Every file below `folder`: relative path -> digest; temporaries apart."""
    found, temporaries = {}, []
    for root, _, names in os.walk(folder):
        for n in names:
            p = os.path.join(root, n)
            if n.startswith(TEMPORARY_PREFIX):
                temporaries.append(p)
            else:
                found[os.path.relpath(p, folder)] = digest(p)
    return found, temporaries


def journal_of(settings):
    db = sqlite3.connect(os.path.join(settings, "datewright.db"))
    try:
        run_id, state = db.execute("SELECT id, state FROM runs ORDER BY id DESC LIMIT 1").fetchone()
        changes = db.execute("SELECT state, target FROM changes WHERE run_id = ?", (run_id,)).fetchall()
        unsettled = db.execute("SELECT COUNT(*) FROM changes WHERE state = 'pending'").fetchone()[0]
        running = db.execute("SELECT COUNT(*) FROM runs WHERE state = 'running'").fetchone()[0]
    finally:
        db.close()
    return state, changes, unsettled, running


def run_length(a, tmp, mode, files):
    """Seconds one unkilled run of `mode` over `files` small files takes."""
    work = os.path.join(tmp, "kill-length")
    small_tree(os.path.join(work, "in"), files)
    e = Engine(a.engine, os.path.join(work, "settings"))
    plan(e, os.path.join(work, "in"))
    secs, _ = run(e, mode, os.path.join(work, "out") if mode == "copy" else "")
    e.close()
    shutil.rmtree(work)
    return secs


def bench_kills(a, tmp):
    """Kills until `a.kills` of them landed inside a run (at most 4 times as
    many rounds), each at a random moment of the time one run takes."""
    rng = random.Random(20261231)
    files = 600
    length = {mode: run_length(a, tmp, mode, files) for mode in ("copy", "in_place")}
    failures, cut, landed, round = [], 0, 0, 0
    start = time.monotonic()
    while landed < a.kills and round < 4 * a.kills:
        work = os.path.join(tmp, f"kill{round}")
        src, out, settings = os.path.join(work, "in"), os.path.join(work, "out"), os.path.join(work, "settings")
        small_tree(src, files, size=1024 + rng.randrange(8192))
        originals, _ = contents(src)
        mode = "copy" if round % 2 == 0 else "in_place"
        e = Engine(a.engine, settings)
        plan(e, src)
        e.call("execute", {"mode": mode, "output": out if mode == "copy" else "", "exclude": []})
        time.sleep(rng.random() * length[mode])
        e.kill()
        e = Engine(a.engine, settings)  # settles the journal as it opens the store
        e.call("settings_state")
        e.close()

        now_src, temp_src = contents(src)
        now_out, temp_out = contents(out) if os.path.isdir(out) else ({}, [])
        state, changes, unsettled, running = journal_of(settings)
        done = [t for st, t in changes if st == "done"]
        problems = []
        if temp_src or temp_out:
            problems.append(f"{len(temp_src) + len(temp_out)} temporary files left")
        if unsettled or running:
            problems.append(f"{unsettled} changes and {running} runs left unsettled")
        if sorted(now_src.values()) != sorted(originals.values()):
            problems.append("the originals are not all there exactly once")
        if mode == "copy":
            copies = list(now_out.values())
            if len(set(copies)) != len(copies) or not set(copies) <= set(originals.values()):
                problems.append("a copy is doubled or not a copy of an original")
            if len(done) != len(copies):
                problems.append(f"{len(done)} copies journalled done, {len(copies)} on disk")
        if any(not os.path.exists(t) for t in done):
            problems.append("a change journalled done is not on disk")
        if problems:
            failures.append(f"round {round} ({mode}): " + "; ".join(problems))
        landed += state == "interrupted"
        cut += state == "interrupted" and 0 < len(done) < files
        shutil.rmtree(work)
        round += 1
    print(f"kills: {round} kills in {time.monotonic() - start:.1f} s (runs of {files} files take "
          f"{length['copy']:.2f} s to copy, {length['in_place']:.2f} s to rename), {landed} inside a run, "
          f"{cut} half-way through its files; {len(failures)} rounds lost, doubled or left a file", flush=True)
    for f in failures:
        print("  " + f)
    return not failures and landed >= a.kills


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("engine")
    ap.add_argument("seed_dir", nargs="?")
    ap.add_argument("--files", type=int, default=10000)
    ap.add_argument("--only", default="first,mixed,pdfs,copy,large,rename,kills")
    ap.add_argument("--scratch", default=None)
    ap.add_argument("--kills", type=int, default=100)
    a = ap.parse_args()
    only = set(a.only.split(","))
    pool = seeds(a.seed_dir) if a.seed_dir else []
    if only & {"first", "mixed", "pdfs"} and not pool:
        sys.exit("first, mixed and pdfs need a folder of seed documents")
    tmp = tempfile.mkdtemp(prefix="dw-bench-", dir=a.scratch)
    fs_type = subprocess.run(["stat", "-f", "-c", "%T", tmp], capture_output=True, text=True).stdout.strip()
    print(f"scratch {tmp} on {fs_type}", flush=True)
    ok = True
    try:
        if "first" in only:
            first_plans(a.engine, pool, tmp)

        if "mixed" in only:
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
                  f"{dated} dated, phase {s.get('phase')}", flush=True)
            e.close()
            shutil.rmtree(mixed)

        pdf = next((p for p in pool if p.lower().endswith(".pdf")), None)
        if "pdfs" in only and pdf:
            pdfs = os.path.join(tmp, "pdfs")
            os.makedirs(pdfs)
            for i in range(1000):
                shutil.copyfile(pdf, os.path.join(pdfs, f"{i:04d}.pdf"))
            backdate(pdfs)
            e = Engine(a.engine, os.path.join(tmp, "s2"))
            e.call("settings_update", {"patch": {"ocr": False}})
            secs, s = plan(e, pdfs)
            print(f"pdfs: 1000 copies of {os.path.basename(pdf)} planned in {secs:.2f} s ({1000 / secs:.0f} files/s)",
                  flush=True)
            e.close()

        small = bench_copy(a, tmp) if "copy" in only else None
        if "large" in only:
            bench_large(a, tmp)
        if "rename" in only:
            bench_rename(a, tmp, small)
        if "kills" in only:
            ok = bench_kills(a, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
