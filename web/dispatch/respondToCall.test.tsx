import { render } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { I18nProvider, useI18n, type I18n, type Locale } from '../i18n/I18nProvider';
import type { DutyStatusInput } from '../voice/realtime/chatStore';
import { isRespondingTo, respondToCall, type CadCall, type RespondingChat } from './cadCallHelpers';
import { provideCallNavigation, type CallDestination } from './callNavigation';

function fakeChat(own: Record<string, unknown> | null) {
  const [statuses, setStatuses] = createSignal<Record<string, Record<string, unknown>>>(
    own ? { u1: { userId: 'u1', ...own } } : {},
  );
  const sent: DutyStatusInput[] = [];
  const chat: RespondingChat = {
    me: () => ({ userId: 'u1', name: 'Ana', avatar: '' }),
    dutyStatuses: statuses,
    // The service answers every duty frame with the new list, which the store then holds.
    setDutyStatus: (status) => {
      sent.push(status);
      setStatuses({ u1: { userId: 'u1', ...status } });
    },
  };
  return { chat, sent };
}

function fakeNavigation() {
  const started: CallDestination[] = [];
  let cancelled = 0;
  let target: number | null = null;
  const withdraw = provideCallNavigation({
    startNavigation: (destination) => {
      started.push(destination);
      target = destination.callNumber;
    },
    cancelNavigation: () => {
      cancelled++;
      target = null;
    },
    isNavigatingToCall: (callNumber) => target === callNumber,
  });
  return { started, cancelled: () => cancelled, withdraw, navigateElsewhere: () => (target = 999) };
}

function i18nIn(locale: Locale): I18n {
  localStorage.setItem('tolvo-locale', locale);
  let i18n: I18n | undefined;
  const Capture = () => {
    i18n = useI18n();
    return null;
  };
  render(() => (
    <I18nProvider>
      <Capture />
    </I18nProvider>
  ));
  return i18n!;
}

const areas = { nearArea: () => 'Cerca de Centro' };
const robbery: CadCall = {
  CallNumber: 41,
  Team: 'police',
  Description: 'Jewelry Robbery by Ana',
  Position: ['120', 340],
  PositionDescriptor: 'Vinewood',
};
const unit = { plate: '12ABC', vehicle: 'Patrulla', vehicleColor: '#ffffff', vehicleColorName: 'Blanco' };

let navigation: ReturnType<typeof fakeNavigation>;

beforeEach(() => {
  (window as unknown as Record<string, unknown>).__NIMBRA_INTERNALS__ = {};
  navigation = fakeNavigation();
});

afterEach(() => {
  navigation.withdraw();
  delete (window as unknown as Record<string, unknown>).__NIMBRA_INTERNALS__;
  localStorage.clear();
});

describe('respondToCall', () => {
  it('responds with the unit details and the route, then stands down on the second press', () => {
    const { chat, sent } = fakeChat({ status: 'Busy', notes: 'old notes', ...unit });
    const { t } = i18nIn('es');

    expect(respondToCall(chat, t, robbery, areas)).toBe(true);
    expect(sent).toEqual([{ status: 'Acudiendo a llamado #41', notes: 'Cerca de Centro', ...unit }]);
    expect(navigation.started).toEqual([
      { x: 120, y: 340, label: '# 41 · Robo a joyería por Ana', callNumber: 41 },
    ]);
    expect(isRespondingTo(chat, t, robbery)).toBe(true);

    expect(respondToCall(chat, t, robbery, areas)).toBe(false);
    expect(sent[1]).toEqual({ status: 'available' });
    expect(navigation.cancelled()).toBe(1);
    expect(isRespondingTo(chat, t, robbery)).toBe(false);
  });

  it.each<[Locale, Locale]>([
    ['es', 'en'],
    ['en', 'es'],
  ])('stands down after the language changed from %s to %s', (first, second) => {
    const { chat, sent } = fakeChat(null);
    const i18n = i18nIn(first);
    expect(respondToCall(chat, i18n.t, robbery, areas)).toBe(true);
    i18n.setLocale(second);
    expect(isRespondingTo(chat, i18n.t, robbery)).toBe(true);
    expect(respondToCall(chat, i18n.t, robbery, areas)).toBe(false);
    expect(sent.at(-1)).toEqual({ status: 'available' });
    expect(navigation.cancelled()).toBe(1);
  });

  it('moves on to another call instead of standing down', () => {
    const { chat, sent } = fakeChat(null);
    const { t } = i18nIn('en');
    respondToCall(chat, t, robbery, areas);
    const fire: CadCall = {
      CallNumber: 42,
      Team: 'fire',
      Description: 'Reported Brush Fire',
      Position: [1, 2],
    };
    expect(respondToCall(chat, t, fire, areas)).toBe(true);
    expect(sent.at(-1)).toEqual({ status: 'Responding to call #42', notes: 'Cerca de Centro' });
    expect(navigation.started.at(-1)?.label).toBe('# 42 · Incendio forestal reportado');
    expect(isRespondingTo(chat, t, robbery)).toBe(false);
    expect(isRespondingTo(chat, t, fire)).toBe(true);
  });

  it('leaves a route to somewhere else alone when standing down', () => {
    const { chat } = fakeChat(null);
    const { t } = i18nIn('en');
    respondToCall(chat, t, robbery, areas);
    navigation.navigateElsewhere();
    expect(respondToCall(chat, t, robbery, areas)).toBe(false);
    expect(navigation.cancelled()).toBe(0);
  });

  it('sets the status only in a browser', () => {
    delete (window as unknown as Record<string, unknown>).__NIMBRA_INTERNALS__;
    const { chat, sent } = fakeChat(null);
    const { t } = i18nIn('en');
    expect(respondToCall(chat, t, robbery, areas)).toBe(true);
    expect(sent).toEqual([{ status: 'Responding to call #41', notes: 'Cerca de Centro' }]);
    expect(navigation.started).toEqual([]);
  });

  it('sets the status only when nothing offers navigation', () => {
    navigation.withdraw();
    const { chat, sent } = fakeChat(null);
    const { t } = i18nIn('en');
    expect(respondToCall(chat, t, robbery, areas)).toBe(true);
    expect(sent).toHaveLength(1);
    expect(navigation.started).toEqual([]);
  });

  it.each<[string, CadCall, DutyStatusInput]>([
    [
      'without a usable position, with the descriptor as notes',
      {
        CallNumber: 7,
        Team: 'dot',
        Description: 'Pothole',
        Position: ['n/a', 3],
        PositionDescriptor: 'Route 68',
      },
      { status: 'Responding to call #7', notes: 'Route 68' },
    ],
    [
      'without anything to say where, without notes',
      { CallNumber: 8, Team: 'dot', Description: 'Pothole' },
      { status: 'Responding to call #8' },
    ],
  ])('responds to a call %s and no route', (_case, call, status) => {
    const { chat, sent } = fakeChat(null);
    const { t } = i18nIn('en');
    expect(respondToCall(chat, t, call, areas)).toBe(true);
    expect(sent).toEqual([status]);
    expect(navigation.started).toEqual([]);
  });
});
