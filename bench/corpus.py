"""Generates the benchmark corpora: deterministic, so runs compare like with like."""

import os
import random
import zipfile

KEYWORDS = (b"int char void return if else for while struct static const unsigned "
            b"switch case break continue sizeof typedef enum include define "
            b"std::string std::vector auto namespace class public private").split()
PUNCT = [b"(", b")", b"{", b"}", b";", b",", b" = ", b" == ", b" + ", b" - ", b"->", b"[", b"]"]


def _identifier(rng):
    parts = [rng.choice(["buf", "len", "count", "node", "item", "entry", "name", "size",
                         "offset", "index", "header", "table", "value", "state", "next"])
             for _ in range(rng.randint(1, 3))]
    return "_".join(parts).encode()


def source_pool(rng, size):
    """Text that compresses like program source: keywords, identifiers, indentation, comments."""
    idents = [_identifier(rng) for _ in range(400)]
    lines = []
    total = 0
    while total < size:
        depth = rng.randint(0, 4)
        kind = rng.random()
        if kind < 0.1:
            words = b" ".join(rng.choice(idents) for _ in range(rng.randint(3, 12)))
            line = b"    " * depth + b"// " + words
        else:
            toks = []
            for _ in range(rng.randint(2, 10)):
                r = rng.random()
                toks.append(rng.choice(KEYWORDS) if r < 0.3 else
                            rng.choice(PUNCT) if r < 0.6 else
                            str(rng.randint(0, 4096)).encode() if r < 0.65 else
                            rng.choice(idents))
            line = b"    " * depth + b" ".join(toks)
        lines.append(line)
        total += len(line) + 1
    return b"\n".join(lines) + b"\n"


def binary_pool(rng, size):
    """Executable-like data: tables of small integers, zero padding and random stretches."""
    out = bytearray()
    while len(out) < size:
        r = rng.random()
        n = rng.randint(256, 8192)
        if r < 0.3:
            out += os.urandom(n)
        elif r < 0.5:
            out += bytes(n)
        else:
            base = rng.randint(0, 1 << 20)
            step = rng.randint(1, 16)
            out += b"".join((base + i * step + rng.randint(0, 3)).to_bytes(4, "little")
                            for i in range(n // 4))
    return bytes(out)


def _slice(rng, pool, size):
    size = min(size, len(pool))
    start = rng.randrange(0, len(pool) - size + 1)
    return pool[start:start + size]


def make_small_files(root, count, total_bytes, seed=1):
    """Many files of source-like text (about 80%) and binaries, in nested directories."""
    rng = random.Random(seed)
    text = source_pool(rng, 4 << 20)
    binary = binary_pool(rng, 4 << 20)
    average = max(1, total_bytes // count)
    for i in range(count):
        d = os.path.join(root, "d%02d" % (i % 37), "s%03d" % (i % 211))
        os.makedirs(d, exist_ok=True)
        size = int(rng.expovariate(1.0 / average))
        if rng.random() < 0.8:
            data = _slice(rng, text, size)
            name = "f%05d.%s" % (i, rng.choice(["c", "h", "cpp", "py", "txt"]))
        else:
            data = _slice(rng, binary, size)
            name = "f%05d.%s" % (i, rng.choice(["o", "bin", "so"]))
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)


def make_mixed_files(root, count, each_bytes, seed=2):
    """Large files mixing text, binary tables, zeros and incompressible stretches."""
    rng = random.Random(seed)
    text = source_pool(rng, 8 << 20)
    binary = binary_pool(rng, 8 << 20)
    os.makedirs(root, exist_ok=True)
    block = 1 << 20
    for i in range(count):
        with open(os.path.join(root, "mixed%d.dat" % i), "wb") as f:
            written = 0
            while written < each_bytes:
                n = min(block, each_bytes - written)
                r = rng.random()
                if r < 0.45:
                    f.write(_slice(rng, text, n))
                elif r < 0.7:
                    f.write(_slice(rng, binary, n))
                elif r < 0.8:
                    f.write(bytes(n))
                else:
                    f.write(os.urandom(n))
                written += n


def make_many_entry_archive(path, count):
    """An archive of many tiny entries, for listing."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(count):
            z.writestr("dir%03d/entry%06d.txt" % (i % 500, i), b"entry %d\n" % i)


def make_tiny_files(root, count):
    """Many files of a few bytes in 500 directories."""
    for i in range(count):
        d = os.path.join(root, "dir%03d" % (i % 500))
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, "entry%06d.txt" % i), "wb") as f:
            f.write(b"entry %d\n" % i)
