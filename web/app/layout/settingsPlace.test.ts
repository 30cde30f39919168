import { createRoot } from 'solid-js';
import { describe, expect, it } from 'vitest';
import { LINK_DONE_EVENT } from '../../foundation/auth/deepLinks';
import { OPEN_SETTINGS_EVENT } from '../../foundation/openSettings';
import { createSettingsPlace, type SettingsPlace } from './settingsPlace';

const account = (providerId: string) => ({ id: 'a-' + providerId, providerId, accountId: '1' });

// A place whose account list answers `answer` (a rejection when it is an Error, a throw for "throws");
// `dispose` ends its owner.
async function placeWith(
  answer: unknown,
): Promise<{ place: SettingsPlace; dispose: () => void; asked: number }> {
  const seen = { asked: 0 };
  const made = createRoot((dispose) => {
    const place = createSettingsPlace(() => {
      seen.asked++;
      if (answer === 'throws') throw new Error('no client');
      return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer);
    });
    return { place, dispose };
  });
  await new Promise((resolve) => setTimeout(resolve));
  return { ...made, asked: seen.asked };
}

// A place whose account list answers the next of `answers` at each call.
async function placeWithAnswers(answers: unknown[]) {
  const made = createRoot((dispose) => ({
    place: createSettingsPlace(() => Promise.resolve(answers.shift())),
    dispose,
  }));
  await new Promise((resolve) => setTimeout(resolve));
  return made;
}

const openSettings = (detail?: unknown) =>
  window.dispatchEvent(new CustomEvent(OPEN_SETTINGS_EVENT, { detail }));

describe('the settings place', () => {
  it.each([
    ['only a Discord account', { data: [account('discord')], error: null }, true],
    ['no account at all', { data: [], error: null }, true],
    ['a Discord and a Roblox account', { data: [account('discord'), account('roblox')], error: null }, false],
    ['a failed list', { data: null, error: { status: 500 } }, false],
    ['a malformed list', { data: { roblox: true } }, false],
    ['no answer', null, false],
    ['a rejected call', new Error('offline'), false],
    ['a call that throws', 'throws', false],
  ])('with %s forces the settings open: %s', async (_, answer, forced) => {
    const { place, dispose, asked } = await placeWith(answer);
    expect([asked, place.robloxMissing(), place.shown()]).toEqual([1, forced, forced]);
    place.close();
    expect(place.shown()).toBe(forced);
    dispose();
  });

  it('unlocks the forced settings once a link is made and the list holds a Roblox account', async () => {
    const discordOnly = { data: [account('discord')] };
    const answers = [discordOnly, discordOnly, { data: [account('roblox')] }, discordOnly];
    const { place, dispose } = await placeWithAnswers(answers);
    expect(place.shown()).toBe(true);
    // A link that did not take keeps them forced; the one that did unlocks them, and they stay open on the
    // account page that shows the link made until the member closes them.
    for (const forced of [true, false]) {
      window.dispatchEvent(new Event(LINK_DONE_EVENT));
      await new Promise((resolve) => setTimeout(resolve));
      expect([place.robloxMissing(), place.shown()]).toEqual([forced, true]);
    }
    expect(place.tab()).toBe('account');
    place.close();
    expect(place.shown()).toBe(false);
    dispose();
    window.dispatchEvent(new Event(LINK_DONE_EVENT));
    // Gone with its owner: the last answer is never asked for.
    expect(answers).toHaveLength(1);
  });

  it('forces nothing while the list is loading', () => {
    createRoot((dispose) => {
      const place = createSettingsPlace(() => new Promise(() => {}));
      expect(place.shown()).toBe(false);
      dispose();
    });
  });

  it('keeps forced settings open at the default page, and a close does nothing', async () => {
    const { place, dispose } = await placeWith({ data: [account('discord')] });
    expect([place.shown(), place.tab(), place.setting()]).toEqual([true, undefined, undefined]);
    place.close();
    expect(place.shown()).toBe(true);
    dispose();
  });

  it('opens at the page and the setting "tolvo:open-settings" names, at the default page without them', async () => {
    const { place, dispose } = await placeWith({ data: [account('roblox')] });
    expect(place.shown()).toBe(false);
    openSettings({ tab: 'voice' });
    expect([place.shown(), place.tab(), place.setting()]).toEqual([true, 'voice', undefined]);
    place.close();
    openSettings({ tab: 'audio', setting: 'input-volume' });
    expect([place.tab(), place.setting()]).toEqual(['audio', 'input-volume']);
    place.close();
    expect(place.shown()).toBe(false);
    for (const detail of [undefined, null, { tab: 7 }]) {
      openSettings(detail);
      expect([place.shown(), place.tab(), place.setting()]).toEqual([true, undefined, undefined]);
      place.close();
    }
    for (const detail of ['Privacy', 7, true]) {
      openSettings(detail);
      expect(place.shown()).toBe(false);
    }
    dispose();
    openSettings({ tab: 'voice' });
    expect(place.shown()).toBe(false);
  });

  it('takes no answer that arrives after its owner went', async () => {
    let answer!: (value: unknown) => void;
    const place = createRoot((dispose) => {
      const made = createSettingsPlace(() => new Promise((resolve) => (answer = resolve)));
      dispose();
      return made;
    });
    answer({ data: [] });
    await Promise.resolve();
    expect(place.shown()).toBe(false);
  });
});
