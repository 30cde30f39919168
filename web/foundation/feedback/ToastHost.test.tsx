import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderInApp } from './inApp';
import { ToastHost } from './ToastHost';
import { onToast, pushToast, type Toast } from './toasts';

const shownTexts = () => screen.queryAllByRole('status').map((toast) => toast.textContent);

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the toast bus', () => {
  it('numbers the toasts, fills the kind and stops at unsubscribe', () => {
    const heard: Toast[] = [];
    const unsubscribe = onToast((toast) => heard.push(toast));
    pushToast({ message: 'one' });
    pushToast({ kind: 'error', key: 'common.save' });
    unsubscribe();
    pushToast({ message: 'unheard' });

    expect(heard).toEqual([
      { id: expect.any(Number), kind: 'info', message: 'one' },
      { id: heard[0].id + 1, kind: 'error', key: 'common.save' },
    ]);
  });
});

describe('ToastHost', () => {
  it('keeps the last five, each for 4.5 s after it arrived', () => {
    renderInApp(() => <ToastHost />);
    for (let i = 1; i <= 7; i++) {
      pushToast({ message: `toast ${i}` });
      vi.advanceTimersByTime(100);
    }
    // Seven pushed at 0, 100, ..., 600 ms; now is 700 ms.
    expect(shownTexts()).toEqual(['toast 3', 'toast 4', 'toast 5', 'toast 6', 'toast 7']);

    vi.advanceTimersByTime(4500 - 700 + 200 - 1);
    expect(shownTexts()[0]).toBe('toast 3');
    vi.advanceTimersByTime(1);
    expect(shownTexts()).toEqual(['toast 4', 'toast 5', 'toast 6', 'toast 7']);
    vi.advanceTimersByTime(400);
    expect(shownTexts()).toEqual([]);
  });

  it('removes a toast at once when it is clicked', () => {
    renderInApp(() => <ToastHost />);
    pushToast({ message: 'first' });
    pushToast({ message: 'second' });

    fireEvent.click(screen.getByText('first'));
    expect(shownTexts()).toEqual(['second']);
  });

  it.each([
    {
      case: 'a key wins over a message',
      toast: { key: 'badges.since', message: 'ready', params: { date: 'May' } },
      text: 'Since May',
    },
    { case: 'a ready message', toast: { message: 'ready' }, text: 'ready' },
    { case: 'neither gives an empty pill', toast: {}, text: '' },
  ])('shows the text: $case', ({ toast, text }) => {
    renderInApp(() => <ToastHost />);
    pushToast(toast);
    expect(shownTexts()).toEqual([text]);
  });
});
