import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { renderInApp } from '../../foundation/feedback/inApp';
import { micConsentPending, requestMicConsent } from './micConsent';
import { MicConsentPrompt } from './MicConsentPrompt';

afterEach(cleanup);
beforeEach(() => localStorage.clear());

const dialog = () => screen.queryByRole('dialog', { name: 'Microphone Access' });
const click = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

describe('the microphone consent prompt', () => {
  it('answers both waiting requests with one click', async () => {
    renderInApp(() => <MicConsentPrompt />);
    expect(dialog()).toBeNull();
    const first = requestMicConsent();
    const second = requestMicConsent();
    expect(dialog()).not.toBeNull();

    click('Allow microphone');
    expect(await Promise.all([first, second])).toEqual([true, true]);
    expect(dialog()).toBeNull();
  });

  it('asks again after a denial, and never again once allowed', async () => {
    renderInApp(() => <MicConsentPrompt />);
    const denied = requestMicConsent();
    click('Not now');
    expect(await denied).toBe(false);
    expect(localStorage.getItem('tolvo-mic-consent')).toBeNull();

    const allowed = requestMicConsent();
    expect(dialog()).not.toBeNull();
    click('Allow microphone');
    expect(await allowed).toBe(true);
    expect(localStorage.getItem('tolvo-mic-consent')).toBe('1');

    expect(await requestMicConsent()).toBe(true);
    expect(micConsentPending()).toBe(false);
    expect(dialog()).toBeNull();
  });

  it('takes a dismissed dialog as a denial', async () => {
    renderInApp(() => <MicConsentPrompt />);
    const request = requestMicConsent();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(await request).toBe(false);
  });
});
