import { cleanup, fireEvent, screen, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderInApp } from '../../foundation/feedback/inApp';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { setClipSeconds } from '../recordingSettingsStore';
import { scriptedSpeech } from './fixtures/scriptedSpeech';
import { PhraseEditor } from './PhraseEditor';
import { phrases, storePhrases, type VoiceClipPhrase } from './phraseStore';
import { useScriptedListening } from './fixtures/speechTestHooks';

vi.mock('./voskEngine', async () => ({
  voskEngine: (await import('./fixtures/scriptedSpeech')).scriptedSpeech.engine,
}));

useScriptedListening();

const phrase = (text: string, more: Partial<VoiceClipPhrase> = {}): VoiceClipPhrase => ({
  text,
  heard: [],
  trained: false,
  ...more,
});

function show(list: VoiceClipPhrase[]) {
  storePhrases(list);
  renderInApp(() => <PhraseEditor />);
  return screen.getAllByRole('textbox');
}

const rows = () => [...document.querySelectorAll<HTMLElement>('[data-view="voice-clip-phrase"]')];
const removeButtons = () => screen.queryAllByRole('button', { name: 'Remove phrase' });
const addButton = () => screen.queryByRole('button', { name: 'Add phrase' });

beforeEach(() => {
  setClipSeconds(30);
});
afterEach(cleanup);

describe('the phrase editor', () => {
  it('edits texts on change, adds rows up to five and offers removal only where it removes something', () => {
    const [field] = show([phrase('')]);
    expect(field).toHaveAttribute('placeholder', 'e.g. clip that');
    expect(field).toHaveAttribute('maxlength', '60');
    expect(removeButtons()).toHaveLength(0);
    fireEvent.change(field, { target: { value: 'Clip that' } });
    expect(phrases()[0].text).toBe('Clip that');
    expect(removeButtons()).toHaveLength(1);

    for (let i = 0; i < 4; i++) fireEvent.click(addButton()!);
    expect(addButton()).toBeNull();
    const fields = screen.getAllByRole('textbox');
    expect(fields.map((input) => input.getAttribute('placeholder'))).toEqual([
      'e.g. clip that',
      ...Array(4).fill('Another phrase'),
    ]);
    expect(removeButtons()).toHaveLength(5);
    fireEvent.click(removeButtons()[0]);
    expect(phrases().map((entry) => entry.text)).toEqual(['', '', '', '']);
    expect(addButton()).not.toBeNull();
  });

  it("lists the default length first, then the choices with a phrase's own length in order", () => {
    show([phrase('a', { seconds: 25 }), phrase('b', { seconds: 60 })]);
    const [own, listed] = screen.getAllByRole('combobox', { name: 'Clip length for this phrase' });
    const options = (select: HTMLElement) =>
      within(select)
        .getAllByRole('option')
        .map((option) => option.textContent);
    expect(options(own)).toEqual([
      'Default (30 s)',
      ...['10 s', '15 s', '20 s', '25 s', '30 s', '45 s', '60 s', '90 s', '120 s'],
    ]);
    expect(options(listed)).toHaveLength(9);
    expect(own).toHaveValue('25');
    fireEvent.change(listed, { target: { value: '' } });
    expect(phrases()[1]).toEqual(phrase('b'));
    fireEvent.change(listed, { target: { value: '90' } });
    expect(phrases()[1].seconds).toBe(90);
  });

  it('tells trained rows apart and offers training only to a phrase with words', () => {
    show([
      phrase('Clip that', { trained: true, heard: ['clip cat', 'flip that'] }),
      phrase('ok', { trained: true }),
      phrase('¡!'),
    ]);
    const [first, second, third] = rows();
    expect(within(first).getByText('Trained · also recognizes: clip cat · flip that')).toBeInTheDocument();
    expect(within(first).getByRole('button', { name: 'Train again' })).toBeEnabled();
    expect(within(second).getByText('Trained')).toBeInTheDocument();
    expect(within(third).getByRole('button', { name: 'Train' })).toBeDisabled();
  });

  it('trains a row in a dialog under it, locking every control meanwhile, and tells when it is done', async () => {
    const toasts: Toast[] = [];
    const stopToasts = onToast((toast) => toasts.push(toast));
    show([phrase('Guarda el clip!', { seconds: 20 }), phrase('otra')]);
    fireEvent.click(within(rows()[0]).getByRole('button', { name: 'Train' }));
    expect(within(rows()[0]).getByRole('dialog', { name: 'Train your phrase' })).toBeInTheDocument();
    const controls = [
      ...screen.getAllByRole('textbox'),
      ...screen.getAllByRole('combobox'),
      ...removeButtons(),
    ];
    expect(controls.every((control) => (control as HTMLInputElement).disabled)).toBe(true);
    expect(addButton()).toBeDisabled();

    await vi.dynamicImportSettled();
    scriptedSpeech.latest().load(true);
    await vi.advanceTimersByTimeAsync(0);
    for (const heard of ['guarda el clip', 'guarda clip', 'guarda el clip']) {
      scriptedSpeech.latest().live()[0].says(heard);
      await vi.advanceTimersByTimeAsync(400);
    }
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(phrases()[0]).toEqual(
      phrase('Guarda el clip!', { seconds: 20, trained: true, heard: ['guarda clip'] }),
    );
    expect(toasts.map((toast) => [toast.kind, toast.key, toast.params])).toEqual([
      ['success', 'settings.bodycam.voiceClipTrainDone', { phrase: 'guarda el clip' }],
    ]);
    expect(screen.getAllByRole('textbox').every((field) => !(field as HTMLInputElement).disabled)).toBe(true);
    stopToasts();
  });

  it('closes the dialog on cancel and unlocks the rows, leaving the phrase untrained', async () => {
    show([phrase('clip that')]);
    fireEvent.click(screen.getByRole('button', { name: 'Train' }));
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('textbox')).toBeEnabled();
    expect(phrases()[0].trained).toBe(false);
  });
});
