import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderInApp } from '../feedback/inApp';
import type { AccessInfo } from './accessAnswer';
import { LINK_BUTTON_HOLD_MS, RestrictedScreen } from './RestrictedScreen';

const signInFlows = vi.hoisted(() => ({
  startDesktopLink: vi.fn(),
  startWebLink: vi.fn(),
}));
vi.mock('../auth/signInFlows', () => signInFlows);

const info = (fields: Partial<AccessInfo>): AccessInfo => ({
  allowed: false,
  linked: true,
  appBlocked: false,
  team: null,
  rolePreview: null,
  ...fields,
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('RestrictedScreen', () => {
  it.each([
    [
      'the block, over a missing link',
      { appBlocked: true, linked: false },
      'App Access Blocked',
      'Check again',
    ],
    ['the link variant', { linked: false }, 'Link your Roblox account', 'Link Roblox'],
    ['the generic refusal', {}, 'Access restricted', 'Check again'],
  ])('shows %s', (_, fields, title, button) => {
    renderInApp(() => <RestrictedScreen info={info(fields)} onRetry={async () => {}} onLogout={() => {}} />);
    expect(screen.getByRole('heading')).toHaveTextContent(title);
    expect(screen.getByRole('button', { name: button })).toBeEnabled();
    expect(screen.getByText('This screen updates automatically.')).toBeInTheDocument();
  });

  it('checks again and stays disabled until the check ends', async () => {
    let finish!: () => void;
    const onRetry = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    renderInApp(() => <RestrictedScreen info={info({})} onRetry={onRetry} onLogout={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Check again' }));
    expect(onRetry).toHaveBeenCalledOnce();
    expect(screen.getByRole('button', { name: 'Checking…' })).toBeDisabled();
    finish();
    expect(await screen.findByRole('button', { name: 'Check again' })).toBeEnabled();
  });

  it('starts the web link and gives the button back after 10 s without an answer', async () => {
    vi.useFakeTimers();
    signInFlows.startWebLink.mockReturnValue(new Promise(() => {}));
    renderInApp(() => (
      <RestrictedScreen info={info({ linked: false })} onRetry={async () => {}} onLogout={() => {}} />
    ));
    fireEvent.click(screen.getByRole('button', { name: 'Link Roblox' }));
    expect(signInFlows.startWebLink).toHaveBeenCalledWith('roblox');
    expect(screen.getByRole('button', { name: 'Linking…' })).toBeDisabled();
    await vi.advanceTimersByTimeAsync(LINK_BUTTON_HOLD_MS - 1);
    expect(screen.getByRole('button', { name: 'Linking…' })).toBeDisabled();
    await vi.advanceTimersByTimeAsync(1);
    expect(screen.getByRole('button', { name: 'Link Roblox' })).toBeEnabled();
  });

  it('gives the link button back at once when the start fails', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    signInFlows.startWebLink.mockRejectedValue(new Error('offline'));
    renderInApp(() => (
      <RestrictedScreen info={info({ linked: false })} onRetry={async () => {}} onLogout={() => {}} />
    ));
    fireEvent.click(screen.getByRole('button', { name: 'Link Roblox' }));
    expect(await screen.findByRole('button', { name: 'Link Roblox' })).toBeEnabled();
    expect(error).toHaveBeenCalledWith('Failed to link Roblox', expect.any(Error));
    error.mockRestore();
  });

  it('logs out', () => {
    const onLogout = vi.fn();
    renderInApp(() => <RestrictedScreen info={info({})} onRetry={async () => {}} onLogout={onLogout} />);
    fireEvent.click(screen.getByRole('button', { name: 'Log out' }));
    expect(onLogout).toHaveBeenCalledOnce();
  });
});
