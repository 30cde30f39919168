import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { VoiceParticipant } from '../voice/realtime/presence';
import { createFakeBus, type FakeBus } from '../shell/fakeShell';
import { setShellForTests, type Shell } from '../shell/shell';
import {
  overlayEvents,
  type OverlayAlert,
  type OverlayEditUpdate,
  type OverlayVoice,
} from './overlayEventBus';
import { OverlayPage } from './overlayPage';
import { formatDistance } from './RespondingCard';

let bus: FakeBus;
let main: Shell;
let heard: [string, unknown][];

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

async function hearFromOverlay(...events: string[]) {
  for (const event of events) await main.listen(event, (message) => heard.push([event, message.payload]));
}

beforeEach(async () => {
  localStorage.setItem('tolvo-locale', 'en');
  Object.assign(window, { __NIMBRA_INTERNALS__: {} });
  bus = createFakeBus();
  main = bus.window('main');
  setShellForTests(bus.window('overlay-hud'));
  heard = [];
  await hearFromOverlay(overlayEvents.ready, overlayEvents.editUpdate, overlayEvents.editClose);
});

afterEach(() => {
  cleanup();
  delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
  setShellForTests(undefined);
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const readies = () => heard.filter(([event]) => event === overlayEvents.ready).map(([, payload]) => payload);

describe('overlay page', () => {
  it('shows nothing for an unknown kind', () => {
    render(() => <OverlayPage kind="settings" />);
    expect(screen.getByTestId('overlay-root')).toBeEmptyDOMElement();
  });
});

describe('HUD root', () => {
  it('asks for its layout every second until the first one arrives', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    render(() => <OverlayPage kind="hud" />);
    await flush();
    vi.advanceTimersByTime(2000);
    expect(readies().filter((r) => (r as { kind: string }).kind === 'hud')).toHaveLength(3);
    await main.emit(overlayEvents.hudLayout, { slots: {} });
    vi.advanceTimersByTime(3000);
    expect(readies().filter((r) => (r as { kind: string }).kind === 'hud')).toHaveLength(3);
  });

  it('places each slot in CSS pixels and keeps an invisible slot mounted but hidden', async () => {
    vi.stubGlobal('devicePixelRatio', 2);
    const { container } = render(() => <OverlayPage kind="hud" />);
    await flush();
    await main.emit(overlayEvents.hudLayout, {
      slots: {
        voice: { x: 100, y: 40, w: 560, h: 760, visible: false },
        street: { x: 0, y: 0, w: 560, h: 92, visible: true },
      },
    });
    const voice = container.querySelector<HTMLElement>('[data-slot="voice"]')!;
    expect(voice.style).toMatchObject({ left: '50px', top: '20px', width: '280px', height: '380px' });
    expect(voice.style.visibility).toBe('hidden');
    await main.emit(overlayEvents.voice, voicePayload([]));
    expect(voice.querySelector('section')).not.toBeNull();
    expect(container.querySelector<HTMLElement>('[data-slot="street"]')!.style.visibility).toBe('visible');
    expect(container.querySelector('[data-slot="map"]')).toBeNull();
    vi.unstubAllGlobals();
  });
});

const person = (identity: string, state: Partial<VoiceParticipant> = {}): VoiceParticipant => ({
  identity,
  name: identity,
  avatar: '',
  isLocal: false,
  isSpeaking: false,
  isMuted: false,
  isDeafened: false,
  ...state,
});

const voicePayload = (participants: VoiceParticipant[]): OverlayVoice => ({
  channelName: 'Patrol 1',
  showChannel: true,
  participants,
  transmitting: 'whisper',
  transmittingLabel: 'Whispering',
});

describe('voice view', () => {
  it('announces itself once and draws each participant by state', async () => {
    const { container } = render(() => <OverlayPage kind="voice" />);
    await flush();
    expect(readies()).toEqual([{ kind: 'voice' }]);
    await main.emit(
      overlayEvents.voice,
      voicePayload([
        person('speaker', { isSpeaking: true }),
        person('muted', { isMuted: true }),
        person('deaf', { isDeafened: true, isMuted: true }),
        person('whisper', { isWhisper: true }),
      ]),
    );
    expect(screen.getByText('Patrol 1')).toBeInTheDocument();
    expect(screen.getByRole('status')).toHaveTextContent('Whispering');
    expect(screen.getByRole('status').dataset.mode).toBe('whisper');
    const rows = [...container.querySelectorAll<HTMLElement>('li')];
    const look = rows.map((row) => ({
      outline: (row.firstElementChild as HTMLElement).style.borderColor,
      glow: (row.firstElementChild as HTMLElement).style.boxShadow !== 'none',
      name: row.querySelector<HTMLElement>('[data-testid="voice-name"]')!.style.color,
      italic: row.querySelector<HTMLElement>('[data-testid="voice-name"]')!.style.fontStyle === 'italic',
      opacity: row.querySelector<HTMLElement>('[data-testid="voice-name"]')!.style.opacity,
      icon: row.querySelector('svg')?.getAttribute('aria-label') ?? null,
    }));
    expect(look).toEqual([
      {
        outline: 'rgb(34, 197, 94)',
        glow: true,
        name: 'rgb(34, 197, 94)',
        italic: false,
        opacity: '1',
        icon: null,
      },
      {
        outline: 'rgb(239, 68, 68)',
        glow: false,
        name: 'rgb(255, 255, 255)',
        italic: false,
        opacity: '0.9',
        icon: 'muted',
      },
      {
        outline: 'rgb(239, 68, 68)',
        glow: false,
        name: 'rgb(255, 255, 255)',
        italic: false,
        opacity: '0.9',
        icon: 'deafened',
      },
      {
        outline: 'rgb(38, 38, 38)',
        glow: false,
        name: 'rgb(192, 132, 252)',
        italic: true,
        opacity: '0.9',
        icon: null,
      },
    ]);
  });

  it('keeps a participant row when a new payload names the same identity', async () => {
    const { container } = render(() => <OverlayPage kind="voice" />);
    await flush();
    await main.emit(overlayEvents.voice, voicePayload([person('a'), person('b')]));
    const rowB = container.querySelector('[data-identity="b"]');
    await main.emit(overlayEvents.voice, voicePayload([person('b', { isSpeaking: true })]));
    expect(container.querySelector('[data-identity="b"]')).toBe(rowB);
    expect(container.querySelector('[data-identity="a"]')).toBeNull();
  });

  it('shows a picture, and the initial of the name where there is none or it does not load', async () => {
    const { container } = render(() => <OverlayPage kind="voice" />);
    await flush();
    const pictured = { avatar: 'https://cdn.corvane.app/avatars/a.webp' };
    await main.emit(
      overlayEvents.voice,
      voicePayload([
        person('a', { name: 'ana', ...pictured }),
        person('b', { name: 'Bea' }),
        person('c', { name: '  ', ...pictured }),
      ]),
    );
    const avatar = (identity: string) =>
      container.querySelector<HTMLElement>(`[data-identity="${identity}"]`)!.firstElementChild!;
    expect(avatar('a').tagName).toBe('IMG');
    expect([avatar('b').tagName, avatar('b').textContent]).toEqual(['SPAN', 'B']);
    fireEvent.error(avatar('a'));
    fireEvent.error(avatar('c'));
    expect([avatar('a').tagName, avatar('a').textContent]).toEqual(['SPAN', 'A']);
    expect(avatar('c').textContent).toBe('?');
    // A new picture gets its chance.
    await main.emit(
      overlayEvents.voice,
      voicePayload([person('a', { name: 'ana', avatar: 'https://cdn.corvane.app/avatars/a2.webp' })]),
    );
    expect(avatar('a').tagName).toBe('IMG');
  });

  it('removes a listener whose registration completes after the view is gone', async () => {
    const stops: string[] = [];
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const hud = bus.window('overlay-hud');
    setShellForTests({
      ...hud,
      listen: async (event, handler) => {
        await gate;
        const stop = await hud.listen(event, handler);
        return () => {
          stops.push(event);
          stop();
        };
      },
    });
    const { unmount } = render(() => <OverlayPage kind="voice" />);
    unmount();
    release();
    await flush();
    expect(stops).toEqual([overlayEvents.voice]);
    expect(readies()).toEqual([]);
  });
});

const alert = (id: number, extra: Partial<OverlayAlert> = {}): OverlayAlert => ({
  id,
  team: 'police',
  description: 'Shots fired',
  location: 'Vinewood Blvd',
  color: '#3b82f6',
  durationMs: 5000,
  respondKey: 'F5',
  ...extra,
});

describe('alert view', () => {
  it('shows the respond hint, then "Responding" in green once acknowledged', async () => {
    render(() => <OverlayPage kind="alert" />);
    await flush();
    await main.emit(overlayEvents.alert, alert(4));
    const card = screen.getByRole('alert');
    expect(card).toHaveTextContent('CNP/PL');
    expect(card).toHaveTextContent('F5');
    await main.emit(overlayEvents.alertAck, { id: 4 });
    expect(card.querySelector('[data-layout="dispatch"]')).toHaveTextContent('Responding');
    expect(screen.getByTestId('alert-bar').style.background).toBe('rgb(34, 197, 94)');
  });

  it('draws a QRR card with its beacon in the accent colour', async () => {
    render(() => <OverlayPage kind="alert" />);
    await flush();
    await main.emit(overlayEvents.alert, alert(5, { kind: 'qrr', accent: '#f97316', priority: true }));
    expect(screen.getByRole('alert').querySelector('[data-layout="qrr"]')).not.toBeNull();
    expect(screen.getByTestId('qrr-beacon').style.background).toBe('rgb(249, 115, 22)');
  });
});

describe('cards', () => {
  it.each([
    [999, '999 m'],
    [1000, '1.0 km'],
    [12345, '12.3 km'],
  ])('gives %s m as "%s"', (metres, text) => {
    expect(formatDistance(metres)).toBe(text);
  });

  it('shows only the BOLO rows that have a value, and how many others are active', async () => {
    render(() => <OverlayPage kind="bolo" />);
    await flush();
    await main.emit(overlayEvents.bolo, {
      id: 1,
      issuedBy: 'Sgt. Ruiz',
      since: Date.now() - 120_000,
      expiresAt: Date.now() + 600_000,
      person: '',
      vehicle: 'Sultan',
      colorName: 'Red',
      color: '#ef4444',
      plate: '4ABC123',
      reason: '',
      location: '',
      active: 3,
    });
    const card = screen.getByTestId('bolo-card');
    expect(card.querySelectorAll('dt')).toHaveLength(2);
    expect(card).toHaveTextContent('Red Sultan');
    expect(card).toHaveTextContent('+2');
    expect(card).toHaveTextContent('2 min');
  });
});

describe('layout editor', () => {
  const init = {
    areaW: 1024,
    areaH: 768,
    items: [{ kind: 'voice', xFrac: 0, yFrac: 0, hFrac: 0.25, aspect: 1, label: 'Voice' }],
  };

  it('draws each kind of box with a line icon and its label, needing no emoji font', async () => {
    const kinds = ['voice', 'map', 'alert', 'gps', 'street', 'responding', 'bolo'];
    const { container } = render(() => <OverlayPage kind="edit" />);
    await flush();
    await main.emit(overlayEvents.editInit, {
      ...init,
      items: kinds.map((kind, i) => ({ kind, xFrac: 0, yFrac: i / 10, hFrac: 0.1, aspect: 1, label: kind })),
    });
    for (const kind of kinds) {
      const box = container.querySelector<HTMLElement>(`[data-kind="${kind}"]`)!;
      expect(box.textContent).toBe(kind);
      expect(box.querySelector('svg path')?.getAttribute('d')).toMatch(/^M/);
    }
  });

  it('sends the new place of a dragged box when the pointer is let go', async () => {
    vi.stubGlobal('innerWidth', 1000);
    vi.stubGlobal('innerHeight', 800);
    const { container } = render(() => <OverlayPage kind="edit" />);
    await flush();
    expect(readies()).toEqual([{ kind: 'edit' }]);
    await main.emit(overlayEvents.editInit, init);
    const box = container.querySelector<HTMLElement>('[data-kind="voice"]')!;
    expect(box.style.height).toBe('200px');
    const editor = screen.getByTestId('overlay-editor');
    fireEvent.pointerDown(box, { clientX: 10, clientY: 10, pointerId: 1 });
    fireEvent.pointerMove(editor, { clientX: 795, clientY: 110, pointerId: 1 });
    expect(screen.getByTestId('guide-x')).toBeInTheDocument();
    fireEvent.pointerUp(editor, { pointerId: 1 });
    await flush();
    expect(heard.at(-1)).toEqual([
      overlayEvents.editUpdate,
      { reset: false, items: [{ kind: 'voice', xFrac: 1, yFrac: 100 / 600, hFrac: 0.25 }] },
    ]);
    expect(screen.queryByTestId('guide-x')).toBeNull();
    vi.unstubAllGlobals();
  });

  it('sends only the box a gesture moved, and nothing for a box pressed and let go', async () => {
    vi.stubGlobal('innerWidth', 1000);
    vi.stubGlobal('innerHeight', 800);
    const { container } = render(() => <OverlayPage kind="edit" />);
    await flush();
    const two = {
      ...init,
      items: [...init.items, { ...init.items[0], kind: 'alert', xFrac: 0.5, label: 'Avisos' }],
    };
    await main.emit(overlayEvents.editInit, two);
    const editor = screen.getByTestId('overlay-editor');
    const updates = () => heard.filter(([event]) => event === overlayEvents.editUpdate);
    const alert = container.querySelector<HTMLElement>('[data-kind="alert"]')!;
    fireEvent.pointerDown(alert, { clientX: 500, clientY: 10, pointerId: 1 });
    fireEvent.pointerUp(editor, { pointerId: 1 });
    await flush();
    expect(updates()).toEqual([]);
    const voice = container.querySelector<HTMLElement>('[data-kind="voice"]')!;
    fireEvent.pointerDown(voice.querySelector('[data-handle="br"]')!, {
      clientX: 200,
      clientY: 200,
      pointerId: 1,
    });
    fireEvent.pointerMove(editor, { clientX: 300, clientY: 300, pointerId: 1 });
    fireEvent.pointerUp(editor, { pointerId: 1 });
    await flush();
    expect(
      updates().map(([, update]) => (update as OverlayEditUpdate).items!.map((item) => item.kind)),
    ).toEqual([['voice']]);
    vi.unstubAllGlobals();
  });

  it('keeps its toolbar off every box, the alert box at the top centre included', async () => {
    vi.stubGlobal('innerWidth', 1000);
    vi.stubGlobal('innerHeight', 800);
    vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockReturnValue(360);
    vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockReturnValue(110);
    const { container } = render(() => <OverlayPage kind="edit" />);
    await flush();
    // The alert box across the top centre, as the fullscreen placement puts it; the voice box below it.
    const items = [
      { kind: 'alert', xFrac: 0.5, yFrac: 0, hFrac: 0.25, aspect: 3.1, label: 'Avisos' },
      { kind: 'voice', xFrac: 0, yFrac: 0.5, hFrac: 0.3, aspect: 0.74, label: 'Voz' },
    ];
    await main.emit(overlayEvents.editInit, { ...init, items });
    const toolbar = screen.getByRole('toolbar');
    const rect = (element: HTMLElement) => ({
      left: parseFloat(element.style.left),
      top: parseFloat(element.style.top),
      right: parseFloat(element.style.left) + (element.style.width ? parseFloat(element.style.width) : 360),
      bottom: parseFloat(element.style.top) + (element.style.height ? parseFloat(element.style.height) : 110),
    });
    const bar = rect(toolbar);
    for (const kind of ['alert', 'voice']) {
      const box = rect(container.querySelector<HTMLElement>(`[data-kind="${kind}"]`)!);
      const apart =
        bar.right <= box.left || box.right <= bar.left || bar.bottom <= box.top || box.bottom <= bar.top;
      expect(apart, kind).toBe(true);
    }
    vi.unstubAllGlobals();
  });

  it.each([
    ['Control', 'ctrlKey'],
    ['Meta', 'metaKey'],
  ])(
    'places a dragged box freely while %s is held and snaps it again when the key is let go',
    async (key, flag) => {
      vi.stubGlobal('innerWidth', 1000);
      vi.stubGlobal('innerHeight', 800);
      const { container } = render(() => <OverlayPage kind="edit" />);
      await flush();
      await main.emit(overlayEvents.editInit, init);
      const box = container.querySelector<HTMLElement>('[data-kind="voice"]')!;
      const editor = screen.getByTestId('overlay-editor');
      fireEvent.pointerDown(box, { clientX: 10, clientY: 10, pointerId: 1 });
      fireEvent.pointerMove(editor, { clientX: 795, clientY: 110, pointerId: 1 });
      const snapped = box.style.left;
      fireEvent.keyDown(window, { key, [flag]: true });
      expect(screen.queryByTestId('guide-x')).toBeNull();
      expect(box.style.left).not.toBe(snapped);
      // The key-up as the engine sends it: the released key still reported held.
      fireEvent.keyUp(window, { key, [flag]: true });
      expect(screen.getByTestId('guide-x')).toBeInTheDocument();
      expect(box.style.left).toBe(snapped);
      fireEvent.pointerUp(editor, { pointerId: 1 });
      vi.unstubAllGlobals();
    },
  );

  it('closes with Escape and with the done button, and asks for a reset', async () => {
    render(() => <OverlayPage kind="edit" />);
    await flush();
    await main.emit(overlayEvents.editInit, init);
    fireEvent.keyDown(window, { key: 'Escape' });
    const buttons = screen.getAllByRole('button');
    fireEvent.click(buttons[1]);
    fireEvent.click(buttons[0]);
    await flush();
    expect(
      heard
        .filter(([event]) => event !== overlayEvents.ready)
        .map(([event, payload]) => [event, (payload as { reset?: boolean }).reset]),
    ).toEqual([
      [overlayEvents.editClose, undefined],
      [overlayEvents.editClose, undefined],
      [overlayEvents.editUpdate, true],
    ]);
    expect(heard.find(([event]) => event === overlayEvents.editClose)![1]).toEqual({});
  });
});
