import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderInApp } from '../../foundation/feedback/inApp';
import { scriptedSpeech } from './fixtures/scriptedSpeech';
import { useScriptedListening } from './fixtures/speechTestHooks';
import { TrainingDialog } from './TrainingDialog';
import { voiceClipTraining } from './voiceClipState';

vi.mock('./voskEngine', async () => ({
  voskEngine: (await import('./fixtures/scriptedSpeech')).scriptedSpeech.engine,
}));

const { microphone } = useScriptedListening();

async function open(phrase: string, load: boolean | null = true) {
  const onDone = vi.fn();
  const onCancel = vi.fn();
  const view = renderInApp(() => <TrainingDialog phrase={phrase} onCancel={onCancel} onDone={onDone} />);
  await vi.dynamicImportSettled();
  if (load !== null) scriptedSpeech.latest().load(load);
  await vi.advanceTimersByTimeAsync(0);
  return { onDone, onCancel, view };
}

// One attempt: what the free recogniser heard, and whether the restricted one caught the phrase.
async function attempt(heard: string, caught: boolean) {
  const [free, restricted] = scriptedSpeech.latest().live();
  if (heard) free.says(heard);
  if (caught) restricted.says(restricted.grammar![0]);
  await vi.advanceTimersByTimeAsync(400);
}

afterEach(cleanup);

describe('the training dialog', () => {
  it('reports the texts of three accepted attempts, a caught-only one as the phrase itself', async () => {
    const { onDone } = await open('¡Guarda el clip!');
    expect(voiceClipTraining()).toBe(true);
    expect(screen.getByText('Say it out loud (1 of 3):')).toBeInTheDocument();
    expect(screen.getByText('¡Guarda el clip!')).toBeInTheDocument();
    expect(screen.getByText('Listening…')).toBeInTheDocument();

    await attempt('guarda el clip', true);
    expect(screen.getByText('Perfect, heard it exactly.')).toBeInTheDocument();
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '1');
    await attempt('guarda clip', false);
    expect(screen.getByText('Got it: heard "guarda clip".')).toBeInTheDocument();
    expect(screen.getByText('Say it out loud (3 of 3):')).toBeInTheDocument();
    await attempt('perro azul', true);
    expect(onDone).toHaveBeenCalledWith(['guarda el clip', 'guarda clip', 'guarda el clip']);
    expect(microphone().openTracks()).toBe(0);
  });

  it.each([
    ['guarda el clip', 'guarda clip', true],
    ['guarda el clip', 'guarda clap', false],
    ['guarda este clip ahora mismo', 'guarda este clip ahora', true],
    ['guarda este clip ahora mismo', 'guarda este clip', false],
  ])('for %j, hearing %j is accepted: %s (80 %% alike or more)', async (phrase, heard, accepted) => {
    await open(phrase);
    await attempt(heard, false);
    const shown = accepted ? `Got it: heard "${heard}".` : `That didn't match: heard "${heard}". Try again.`;
    expect(screen.getByText(shown)).toBeInTheDocument();
  });

  it('shows the hint after three misses in a row, until an attempt is accepted', async () => {
    const { onDone } = await open('clip that');
    await attempt('perro', false);
    await attempt('gato', false);
    const stuck = () => screen.queryByText(/^Having trouble\?/) !== null;
    expect(stuck()).toBe(false);
    await attempt('pez', false);
    expect(stuck()).toBe(true);
    await attempt('clip that', false);
    expect(stuck()).toBe(false);
    expect(onDone).not.toHaveBeenCalled();
  });

  it('shows the loading text, then the error when the model does not load, with a log', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    await open('clip that', null);
    expect(screen.getByText('Loading speech recognition (about 40 MB the first time)…')).toBeInTheDocument();
    scriptedSpeech.latest().fail('HTTP error! status: 404');
    await vi.advanceTimersByTimeAsync(0);
    expect(screen.queryByText(/Loading speech/)).toBeNull();
    expect(screen.getByText(/^The speech model couldn't be loaded/)).toBeInTheDocument();
    expect(screen.queryByText(/microphone/)).toBeNull();
    expect(logged).toHaveBeenCalledWith(
      "voice clip: couldn't start training",
      new Error('HTTP error! status: 404'),
    );
    expect(microphone().opened()).toBe(0);
  });

  it('sends the member to the microphone when it is the microphone that fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    microphone().refuse(Object.assign(new Error('Permission denied'), { name: 'NotAllowedError' }));
    await open('clip that');
    expect(screen.getByText(/^Speech recognition couldn't start. Check your microphone/)).toBeInTheDocument();
  });

  it('shows what it hears meanwhile, and on cancel and close clears the training flag and the microphone', async () => {
    const { onCancel, view } = await open('clip that');
    scriptedSpeech.latest().live()[0].hears('Clip th');
    await vi.advanceTimersByTimeAsync(0);
    expect(screen.getByText('Hearing: clip th')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onCancel).toHaveBeenCalled();
    view.unmount();
    expect(voiceClipTraining()).toBe(false);
    expect(microphone().openTracks()).toBe(0);
  });
});
