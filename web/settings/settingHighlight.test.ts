import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  clearSettingHighlight,
  findSettingElement,
  flashSetting,
  requestSettingHighlight,
  settingHighlight,
} from './settingHighlight';

// The test document lacks CSS.escape; this stand-in escapes every character an id may need escaped.
const escape = (value: string) => value.replace(/[^\w-]/g, (character) => `\\${character}`);

let frames: FrameRequestCallback[] = [];
const runFrame = () => {
  const due = frames;
  frames = [];
  due.forEach((callback) => callback(0));
};

beforeEach(() => {
  frames = [];
  vi.stubGlobal('CSS', { escape });
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
  document.body.innerHTML = '<main id="page"></main>';
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const page = () => document.getElementById('page');
const row = (id: string) => {
  const element = document.createElement('div');
  element.setAttribute('data-setting-id', id);
  return element;
};

describe('requestSettingHighlight', () => {
  it('numbers each request, also a repeated one', () => {
    requestSettingHighlight('voice.pttKey');
    const first = settingHighlight()!;
    requestSettingHighlight('voice.pttKey');
    expect(settingHighlight()).toEqual({ id: 'voice.pttKey', seq: first.seq + 1 });
    clearSettingHighlight();
    expect(settingHighlight()).toBeNull();
  });
});

describe('findSettingElement', () => {
  it('finds a row that appears on the fifth frame', async () => {
    const found = findSettingElement(page, ['voice.pttKey']);
    for (let frame = 1; frame < 5; frame += 1) runFrame();
    const target = row('voice.pttKey');
    page()!.append(target);
    runFrame();
    await expect(found).resolves.toBe(target);
  });

  it('gives up after twelve tries', async () => {
    const found = findSettingElement(page, ['voice.pttKey']);
    for (let frame = 1; frame <= 11; frame += 1) runFrame();
    expect(frames).toHaveLength(0);
    page()!.append(row('voice.pttKey'));
    await expect(found).resolves.toBeNull();
  });

  it('waits for the container, takes the ids in order and escapes them', async () => {
    const odd = 'a"b].c d';
    document.body.innerHTML = '';
    const found = findSettingElement(page, ['missing', odd, 'plain']);
    document.body.innerHTML = '<main id="page"></main>';
    const plain = row('plain');
    const target = row(odd);
    page()!.append(plain, target);
    runFrame();
    await expect(found).resolves.toBe(target);
  });

  it('looks only inside the container', async () => {
    document.body.append(row('outside'));
    const found = findSettingElement(page, ['outside'], 1);
    await expect(found).resolves.toBeNull();
  });
});

describe('flashSetting', () => {
  it('centres the row, marks it for 1800 ms and focuses its first control without scrolling', () => {
    vi.useFakeTimers();
    const target = row('voice.pttKey');
    target.innerHTML = '<span>Title</span><div role="switch" tabindex="0"></div><button>b</button>';
    page()!.append(target);
    const scrollIntoView = vi.fn();
    target.scrollIntoView = scrollIntoView;
    const control = target.querySelector<HTMLElement>('[role="switch"]')!;
    const focus = vi.spyOn(control, 'focus');

    flashSetting(target, true);
    expect(scrollIntoView).toHaveBeenCalledWith({ block: 'center', behavior: 'smooth' });
    expect(focus).toHaveBeenCalledWith({ preventScroll: true });
    expect(document.activeElement).toBe(control);
    vi.advanceTimersByTime(1799);
    expect(target.hasAttribute('data-setting-flash')).toBe(true);
    vi.advanceTimersByTime(1);
    expect(target.hasAttribute('data-setting-flash')).toBe(false);

    flashSetting(target, false);
    expect(scrollIntoView).toHaveBeenLastCalledWith({ block: 'center', behavior: 'auto' });
  });

  it('restarts the time when the same row flashes again', () => {
    vi.useFakeTimers();
    const target = row('x');
    target.scrollIntoView = vi.fn();
    flashSetting(target, false);
    vi.advanceTimersByTime(1000);
    flashSetting(target, false);
    vi.advanceTimersByTime(1000);
    expect(target.hasAttribute('data-setting-flash')).toBe(true);
    vi.advanceTimersByTime(800);
    expect(target.hasAttribute('data-setting-flash')).toBe(false);
  });
});
