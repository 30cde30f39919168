import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient, ApiError } from '../api/apiClient';
import { renderInApp } from '../feedback/inApp';
import { LegalGate } from './LegalGate';

vi.mock('../openServicePage', () => ({ openServicePage: vi.fn() }));

const accept = () => screen.getByRole('button', { name: 'Accept and continue' });
const tickBoth = () => {
  fireEvent.click(screen.getByRole('checkbox', { name: 'I am 14 years old or older' }));
  fireEvent.click(screen.getByRole('checkbox', { name: /I accept the Terms of Use/ }));
};

let handlers: { onAccepted: () => void; onDecline: () => void; onOutdated: () => void };
beforeEach(() => {
  handlers = { onAccepted: vi.fn(), onDecline: vi.fn(), onOutdated: vi.fn() };
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('LegalGate', () => {
  it('accepts only once both boxes are ticked', async () => {
    const acceptLegal = vi.spyOn(apiClient, 'acceptLegal').mockResolvedValue(undefined);
    renderInApp(() => <LegalGate version="2026-03" {...handlers} />);
    expect(screen.getByRole('dialog')).toHaveAccessibleName('Before you continue');
    expect(screen.getByText('Legal texts version 2026-03')).toBeInTheDocument();
    expect(accept()).toBeDisabled();
    fireEvent.click(screen.getByRole('checkbox', { name: 'I am 14 years old or older' }));
    expect(accept()).toBeDisabled();
    fireEvent.click(screen.getByRole('checkbox', { name: /I accept the Terms of Use/ }));
    fireEvent.click(accept());
    expect(screen.getByRole('button', { name: 'Saving…' })).toBeDisabled();
    expect(screen.getByRole('button', { name: "I don't accept, sign out" })).toBeDisabled();
    await vi.waitFor(() => expect(handlers.onAccepted).toHaveBeenCalledOnce());
    expect(acceptLegal).toHaveBeenCalledWith('2026-03');
  });

  it.each([
    [409, 'The legal texts were just updated. Read them and accept again.', true],
    [500, "We couldn't save your acceptance. Try again.", false],
  ])('a refusal with status %i says so', async (status, text, outdated) => {
    vi.spyOn(apiClient, 'acceptLegal').mockRejectedValue(new ApiError('refused', status, undefined, null));
    renderInApp(() => <LegalGate version="2026-03" {...handlers} />);
    tickBoth();
    fireEvent.click(accept());
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(handlers.onOutdated).toHaveBeenCalledTimes(outdated ? 1 : 0);
    expect(handlers.onAccepted).not.toHaveBeenCalled();
  });

  it('clears both boxes when the version changes', () => {
    const [version, setVersion] = createSignal('1');
    renderInApp(() => <LegalGate version={version()} {...handlers} />);
    tickBoth();
    expect(accept()).toBeEnabled();
    setVersion('2');
    expect(accept()).toBeDisabled();
    expect(screen.getByRole('checkbox', { name: 'I am 14 years old or older' })).not.toBeChecked();
  });

  it('declining signs out', () => {
    renderInApp(() => <LegalGate version="1" {...handlers} />);
    fireEvent.click(screen.getByRole('button', { name: "I don't accept, sign out" }));
    expect(handlers.onDecline).toHaveBeenCalledOnce();
  });
});
