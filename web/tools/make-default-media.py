#!/usr/bin/env python3
"""Makes the default sound pack and the overlay preview scene in web/public.

The files are our own: synthesised clicks and chimes, and a drawn street
scene. Run it again only to change them; the results are committed.
Needs cwebp (Debian package webp) for the image.
"""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

PUBLIC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "public")


def write_wav(relative, rate, seconds, sample):
    path = os.path.join(PUBLIC, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = bytearray()
    for i in range(round(rate * seconds)):
        left, right = sample(i / rate)
        for value in (left, right):
            frames += struct.pack("<h", max(-32767, min(32767, round(value * 32767))))
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def click(pitch, decay, noise_level, seed):
    rng = random.Random(seed)

    def sample(t):
        envelope = math.exp(-t / decay)
        tone = math.sin(2 * math.pi * pitch * t) * 0.5 + math.sin(2 * math.pi * pitch * 2.01 * t) * 0.2
        noise = (rng.random() * 2 - 1) * noise_level * math.exp(-t / (decay / 4))
        value = (tone + noise) * envelope * 0.7
        return value, value

    return sample


def chime(t):
    notes = [(0.0, 880.0), (0.18, 1318.5)]
    value = 0.0
    for start, pitch in notes:
        if t >= start:
            local = t - start
            value += math.sin(2 * math.pi * pitch * local) * math.exp(-local / 0.35) * 0.35
    fade = min(1.0, (1.377 - t) / 0.05)
    return value * fade, value * fade * 0.9


def draw_scene(width, height):
    """A dusk street: sky, skyline, road with lane marks and a car."""
    rng = random.Random(7)
    horizon = int(height * 0.55)
    buildings = []
    x = 0
    while x < width:
        w = rng.randint(60, 160)
        buildings.append((x, x + w, horizon - rng.randint(80, 260)))
        x += w + rng.randint(0, 12)
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            if y < horizon:
                top = next((b[2] for b in buildings if b[0] <= x < b[1]), horizon)
                if y >= top:
                    lit = (x // 14 + y // 22) % 5 == 0 and (x % 14) > 4 and (y % 22) > 8
                    pixel = (230, 190, 90) if lit else (28, 30, 44)
                else:
                    k = y / horizon
                    pixel = (int(40 + 180 * k), int(50 + 80 * k), int(110 - 30 * k))
            else:
                k = (y - horizon) / (height - horizon)
                centre = width / 2
                half_road = 80 + k * width * 0.45
                if abs(x - centre) < half_road:
                    pixel = (int(50 + 20 * k),) * 3
                    if abs(x - centre) < 2 + 4 * k and (y // 18) % 2 == 0:
                        pixel = (235, 225, 160)
                else:
                    pixel = (int(30 + 40 * k), int(60 + 50 * k), int(30 + 20 * k))
            pixels += bytes(pixel)
    car = (int(width * 0.58), int(height * 0.78), 150, 60)
    for y in range(car[1], car[1] + car[3]):
        for x in range(car[0], car[0] + car[2]):
            i = (y * width + x) * 3
            pixels[i : i + 3] = bytes((150, 20, 30) if y < car[1] + 40 else (15, 15, 15))
    return pixels


def write_scene(relative, width, height):
    path = os.path.join(PUBLIC, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.NamedTemporaryFile(suffix=".ppm") as ppm:
        ppm.write(b"P6\n%d %d\n255\n" % (width, height) + draw_scene(width, height))
        ppm.flush()
        subprocess.run(["cwebp", "-quiet", "-q", "60", ppm.name, "-o", path], check=True)


write_wav("audios/ppt/own/mic_click_on.wav", 44100, 0.145, click(1800, 0.025, 0.6, 1))
write_wav("audios/ppt/own/mic_click_off.wav", 44100, 0.266, click(1200, 0.04, 0.5, 2))
write_wav("audios/ppt/others/mic_click_on.wav", 44100, 0.366, click(1500, 0.06, 0.4, 3))
write_wav("audios/ppt/others/mic_click_off.wav", 22050, 0.496, click(900, 0.08, 0.4, 4))
write_wav("audios/whisper/whisper_notify.wav", 44100, 1.377, chime)
write_scene("images/overlay-preview-game.webp", 1280, 684)
