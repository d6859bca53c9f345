#!/usr/bin/env python3
"""Makes the program's sound effects (16-bit mono WAV, 22,050 Hz).

  AppLaunch, ScanStart, TaskDone       the program's own effects
  system/Hero, Glass, Pop, Basso       the fallback sounds
  finder/MoveToTrash, EmptyTrash       the removal sounds on systems without
                                       the Finder's own sound files

Run it from any folder; it writes next to itself. The output is
deterministic (fixed noise seed), so re-running changes nothing.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def envelope(t, length, attack=0.005, release=None):
    release = release if release is not None else length * 0.6
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def tone(freqs, length, decay=4.0, harmonics=(1.0, 0.3, 0.1)):
    """A bell-like tone: partials of each frequency with exponential decay."""
    out = []
    for i in range(int(RATE * length)):
        t = i / RATE
        v = 0.0
        for f in freqs:
            for n, amp in enumerate(harmonics, start=1):
                v += amp * math.sin(2 * math.pi * f * n * t)
        v *= math.exp(-decay * t) * envelope(t, length, release=0.05)
        out.append(v / (len(freqs) * sum(harmonics)))
    return out


def sequence(notes):
    """Notes (start, freqs, length, decay) mixed into one buffer."""
    total = max(start + length for start, _, length, _ in notes)
    buf = [0.0] * int(RATE * total + 1)
    for start, freqs, length, decay in notes:
        offset = int(RATE * start)
        for i, v in enumerate(tone(freqs, length, decay)):
            buf[offset + i] += v
    return buf


def sweep(f0, f1, length, decay=3.0):
    out, phase = [], 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        f = f0 + (f1 - f0) * (t / length)
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) * math.exp(-decay * t) * envelope(t, length, 0.01, 0.08))
    return out


def noise_burst(length, cutoff, seed, grains=0):
    """Filtered noise with optional crackle grains (paper-like)."""
    rnd = random.Random(seed)
    out, low = [], 0.0
    alpha = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    for i in range(int(RATE * length)):
        t = i / RATE
        low += alpha * (rnd.uniform(-1, 1) - low)
        v = low * 2.5
        if grains and rnd.random() < grains:
            v += rnd.uniform(-0.6, 0.6)
        out.append(v * envelope(t, length, 0.01, length * 0.5))
    return out


def mix(*parts):
    length = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(length)]


def write(name, samples, gain=0.8):
    peak = max(abs(s) for s in samples) or 1.0
    path = os.path.join(HERE, name + ".wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        frames = b"".join(struct.pack("<h", int(32767 * gain * s / peak)) for s in samples)
        out.writeframes(frames)


def main():
    # A rising major arpeggio for the program's opening.
    write("AppLaunch", sequence([(0.00, [523.25], 0.5, 5), (0.09, [659.25], 0.5, 5),
                                 (0.18, [783.99], 0.6, 4), (0.27, [1046.5], 0.7, 4)]))
    # A short upward sweep when a scan starts.
    write("ScanStart", mix(sweep(420, 1250, 0.28, 6), tone([1250], 0.2, 14)), gain=0.6)
    # Two soft notes when an operation ends.
    write("TaskDone", sequence([(0.0, [880.0], 0.35, 7), (0.12, [1318.5], 0.5, 6)]))
    # Fallback sounds.
    write("system/Hero", sequence([(0.0, [392.0, 587.33], 0.5, 4), (0.15, [523.25, 783.99], 0.8, 3)]))
    write("system/Glass", tone([1760.0, 2637.0], 0.6, 7, harmonics=(1.0, 0.15)))
    write("system/Pop", mix(sweep(900, 300, 0.09, 25), noise_burst(0.03, 3000, 1)), gain=0.7)
    write("system/Basso", tone([98.0, 147.0], 0.45, 6, harmonics=(1.0, 0.5, 0.25, 0.12)))
    # Paper crumpling into the bin, and a longer rustle for emptying it.
    write("finder/MoveToTrash", mix(noise_burst(0.35, 2500, 2, 0.004), sweep(500, 180, 0.2, 12)), gain=0.6)
    write("finder/EmptyTrash", mix(noise_burst(0.7, 1800, 3, 0.006), noise_burst(0.5, 6000, 4)), gain=0.6)


if __name__ == "__main__":
    main()
