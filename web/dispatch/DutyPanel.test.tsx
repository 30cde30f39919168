import { cleanup, fireEvent, render, screen, waitFor } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { I18nProvider } from '../i18n/I18nProvider';
import type { DutyStatusInput } from '../voice/realtime/chatStore';
import type { DutyChat } from './dispatchChat';
import { DutyPanel, placeAbove } from './DutyPanel';
import { createDutyPresets, type DutyPresets } from './dutyPresets';

const fleet = [
  { plate: 'ABC', name: 'Falcon Interceptor', colorHex: '#ffffff', colorName: 'White' },
  { plate: 'ABC9', name: 'Bullhorn Prancer', colorHex: '#111111', colorName: 'Black' },
  { plate: 'XY-77', name: 'Chevlon Camion' },
];

// The realtime store as far as the panel sees it: the service answers a duty frame with the new list.
function fakeChat(own?: Record<string, unknown>) {
  const [statuses, setStatuses] = createSignal<Record<string, Record<string, unknown>>>(
    own ? { u1: { userId: 'u1', ...own } } : {},
  );
  const [connected, setConnected] = createSignal(true);
  const sent: DutyStatusInput[] = [];
  const chat: DutyChat = {
    me: () => ({ userId: 'u1', name: 'Ana', avatar: '' }),
    dutyStatuses: statuses,
    connected,
    setDutyStatus: (status) => sent.push(status),
  };
  return { chat, sent, setStatuses, setConnected };
}

let presets: DutyPresets;

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  presets = createDutyPresets();
});
afterEach(() => {
  cleanup();
  localStorage.clear();
});

function mount(chat: DutyChat, vehicles: unknown = fleet) {
  render(() => (
    <I18nProvider>
      <DutyPanel chat={chat} presets={presets} listVehicles={async () => vehicles} />
    </I18nProvider>
  ));
  return screen.getByTestId('duty-button');
}

async function openPanel(chat: DutyChat, vehicles?: unknown) {
  fireEvent.click(mount(chat, vehicles));
  // The vehicle list arrives after the panel opens.
  await Promise.resolve();
  await Promise.resolve();
  return screen.getByTestId('duty-panel');
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: string, value: string) => fireEvent.input(field(label), { target: { value } });
const typePlate = (value: string) => {
  fireEvent.focus(field('Plate'));
  type('Plate', value);
};
const suggestions = () => screen.queryAllByRole('option').map((option) => option.textContent);
const colorShown = () => screen.queryByTestId('duty-color')?.textContent ?? null;
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;

describe('the button', () => {
  it('is titled with the status and highlighted while the member has an entry', () => {
    const { chat, setStatuses } = fakeChat();
    const duty = mount(chat);
    expect(duty).toHaveAttribute('title', 'Duty status');
    expect(duty).toHaveAttribute('aria-pressed', 'false');
    setStatuses({ u1: { userId: 'u1', status: 'Traffic stop' }, u2: { userId: 'u2', status: 'Busy' } });
    expect(duty).toHaveAttribute('title', 'Traffic stop');
    expect(duty).toHaveAttribute('aria-pressed', 'true');
  });

  it('seeds the translated defaults on first mount', () => {
    mount(fakeChat().chat);
    expect(presets.presets().map((preset) => preset.label)).toEqual(['Traffic stop', 'Busy']);
  });
});

describe('the popover', () => {
  it("opens with the form filled from the member's entry and closes on Escape", async () => {
    const { chat } = fakeChat({
      status: 'Patrol',
      plate: 'XY-77',
      vehicle: 'Camion',
      vehicleColor: '#2563eb',
      vehicleColorName: 'Blue',
      notes: 'North',
    });
    await openPanel(chat);
    expect(field('Status').value).toBe('Patrol');
    expect(field('Plate').value).toBe('XY-77');
    expect(field('Vehicle').value).toBe('Camion');
    expect(field('Notes').value).toBe('North');
    expect(colorShown()).toContain('Blue');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByTestId('duty-panel')).toBeNull();
  });

  it.each([
    ['below the top edge', { left: 300, top: 500 }, 200, { left: 300, top: 292 }],
    ['near the top-left corner', { left: 2, top: 40 }, 200, { left: 8, top: 8 }],
  ])('is placed above the button, %s', (_, anchor, height, expected) => {
    expect(placeAbove(new DOMRect(anchor.left, anchor.top, 32, 32), height)).toEqual(expected);
  });
});

describe('the plate', () => {
  it('"abc" finds the vehicle "ABC": model and colour filled, no suggestions', async () => {
    await openPanel(fakeChat().chat);
    typePlate('abc');
    expect(field('Vehicle').value).toBe('Falcon Interceptor');
    expect(colorShown()).toContain('White');
    expect(suggestions()).toEqual([]);
  });

  it('suggests the plates that contain the text, at most six, and a choice fills the vehicle', async () => {
    const many = Array.from({ length: 8 }, (_, index) => ({ plate: `LS-${index}`, name: `Car ${index}` }));
    await openPanel(fakeChat().chat, [...fleet, ...many]);
    typePlate('ab');
    expect(suggestions()).toEqual(['ABC · Falcon Interceptor', 'ABC9 · Bullhorn Prancer']);
    typePlate('ls-');
    expect(suggestions()).toHaveLength(6);
    fireEvent.mouseDown(screen.getAllByRole('option')[2]);
    expect(field('Plate').value).toBe('LS-2');
    expect(field('Vehicle').value).toBe('Car 2');
    fireEvent.blur(field('Plate'));
    expect(suggestions()).toEqual([]);
  });

  it('looks a plate typed before the vehicle list came up once it comes', async () => {
    let arrive!: (list: unknown) => void;
    await openPanel(fakeChat().chat, new Promise((resolve) => (arrive = resolve)));
    typePlate('abc');
    expect(field('Vehicle').value).toBe('');
    arrive(fleet);
    await waitFor(() => expect(field('Vehicle').value).toBe('Falcon Interceptor'));
    expect(colorShown()).toContain('White');
  });

  it('finds nothing in a vehicle list of the wrong shape', async () => {
    await openPanel(fakeChat().chat, { vehicles: fleet });
    typePlate('abc');
    expect(field('Vehicle').value).toBe('');
    typePlate('a');
    expect(suggestions()).toEqual([]);
  });

  it('typing in the vehicle field clears the colour', async () => {
    await openPanel(fakeChat().chat);
    typePlate('ABC9');
    expect(colorShown()).toContain('Black');
    type('Vehicle', 'Bullhorn');
    expect(colorShown()).toBeNull();
  });
});

describe('sending', () => {
  it('"duty.set" sends the trimmed fields with blanks left out, and closes', async () => {
    const { chat, sent } = fakeChat();
    await openPanel(chat);
    type('Status', '  Traffic stop ');
    typePlate('abc ');
    type('Notes', '   ');
    fireEvent.click(button('Set status'));
    expect(sent).toEqual([
      {
        status: 'Traffic stop',
        plate: 'abc',
        vehicle: 'Falcon Interceptor',
        vehicleColor: '#ffffff',
        vehicleColorName: 'White',
      },
    ]);
    expect(screen.queryByTestId('duty-panel')).toBeNull();
  });

  it('a status of only spaces can neither be set nor saved as a preset', async () => {
    await openPanel(fakeChat().chat);
    type('Status', '   ');
    fireEvent.click(button('Edit saved statuses'));
    expect(button('Set status')).toBeDisabled();
    expect(button('Save this status')).toBeDisabled();
  });

  it('"duty.available" sends the status "available" and closes', async () => {
    const { chat, sent } = fakeChat({ status: 'Busy' });
    await openPanel(chat);
    fireEvent.click(button('Available'));
    expect(sent).toEqual([{ status: 'available' }]);
    expect(screen.queryByTestId('duty-panel')).toBeNull();
  });

  it('while the socket is down both are disabled and titled, and what was typed stays', async () => {
    const { chat, sent, setConnected } = fakeChat();
    await openPanel(chat);
    type('Status', 'Busy');
    setConnected(false);
    for (const name of ['Set status', 'Available']) {
      expect(button(name)).toBeDisabled();
      expect(button(name)).toHaveAttribute('title', 'Reconnecting…');
    }
    fireEvent.click(button('Set status'));
    expect(sent).toEqual([]);
    expect(screen.getByTestId('duty-panel')).toBeInTheDocument();
    setConnected(true);
    expect(field('Status').value).toBe('Busy');
    expect(button('Set status')).toBeEnabled();
    expect(button('Set status')).not.toHaveAttribute('title');
  });
});

describe('presets', () => {
  it('a chip fills status, plate through the lookup, vehicle and notes', async () => {
    presets.addPreset({ label: 'Escort', plate: 'abc9', vehicle: 'Unmarked', notes: 'Convoy' });
    await openPanel(fakeChat().chat);
    type('Vehicle', 'kept?');
    fireEvent.click(button('Escort'));
    expect(field('Status').value).toBe('Escort');
    expect(field('Plate').value).toBe('abc9');
    expect(field('Vehicle').value).toBe('Unmarked');
    expect(field('Notes').value).toBe('Convoy');
    expect(colorShown()).toContain('Black');
  });

  it('"duty.presetSaveCurrent" stores the status with its filled details', async () => {
    await openPanel(fakeChat().chat);
    type('Status', ' Escort ');
    type('Vehicle', 'Unmarked');
    fireEvent.click(button('Edit saved statuses'));
    fireEvent.click(button('Save this status'));
    expect(presets.presets().at(-1)).toEqual({
      id: expect.any(String),
      label: 'Escort',
      vehicle: 'Unmarked',
    });
  });

  it('manage mode orders and deletes, with the arrows disabled at the ends', async () => {
    await openPanel(fakeChat().chat);
    fireEvent.click(button('Edit saved statuses'));
    const ups = () => screen.getAllByRole('button', { name: 'Move up' }) as HTMLButtonElement[];
    const downs = () => screen.getAllByRole('button', { name: 'Move down' }) as HTMLButtonElement[];
    expect(ups()[0]).toBeDisabled();
    expect(downs()[1]).toBeDisabled();
    fireEvent.click(downs()[0]);
    expect(presets.presets().map((preset) => preset.label)).toEqual(['Busy', 'Traffic stop']);
    fireEvent.click(screen.getAllByRole('button', { name: 'Delete status' })[0]);
    await waitFor(() => expect(presets.presets().map((preset) => preset.label)).toEqual(['Traffic stop']));
  });
});
