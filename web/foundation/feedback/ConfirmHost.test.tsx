import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { afterEach, describe, expect, it } from 'vitest';
import { confirmDialog, resolveConfirm, type ConfirmRequest } from './confirm';
import { ConfirmHost } from './ConfirmHost';
import { renderInApp } from './inApp';
import { Modal } from './Modal';

afterEach(() => {
  resolveConfirm(false);
  cleanup();
});

const dialog = () => screen.getByRole('dialog');

describe('confirmDialog with its host', () => {
  it.each([
    {
      answer: 'the confirm button',
      click: () => screen.getByRole('button', { name: 'Delete' }),
      result: true,
    },
    {
      answer: 'the cancel button',
      click: () => screen.getByRole('button', { name: 'Cancel' }),
      result: false,
    },
    { answer: 'the close button', click: () => screen.getByRole('button', { name: 'Close' }), result: false },
    { answer: 'the backdrop', click: () => dialog().parentElement!, result: false },
  ])('answers $result by $answer and closes', async ({ click, result }) => {
    renderInApp(() => <ConfirmHost />);
    const answer = confirmDialog({
      title: 'Delete clip?',
      message: 'Gone\nfor good',
      confirmKey: 'common.delete',
    });
    expect(dialog()).toHaveAccessibleName('Delete clip?');
    expect(screen.getByText(/Gone/).textContent).toBe('Gone\nfor good');

    fireEvent.click(click());
    await expect(answer).resolves.toBe(result);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('answers a second question by answering the first false', async () => {
    renderInApp(() => <ConfirmHost />);
    const first = confirmDialog({ title: 'First' });
    const second = confirmDialog({ title: 'Second' });

    await expect(first).resolves.toBe(false);
    expect(dialog()).toHaveAccessibleName('Second');
    fireEvent.click(screen.getByRole('button', { name: 'Confirm' }));
    await expect(second).resolves.toBe(true);
  });

  it('closes together with the dialog beneath it on one Escape, answering false', async () => {
    let closed = 0;
    renderInApp(() => (
      <>
        <Modal isOpen onClose={() => closed++} title="Settings">
          body
        </Modal>
        <ConfirmHost />
      </>
    ));
    const answer = confirmDialog({ message: 'Leave?' });
    expect(screen.getAllByRole('dialog')).toHaveLength(2);

    fireEvent.keyDown(document.body, { key: 'Escape' });
    await expect(answer).resolves.toBe(false);
    expect(closed).toBe(1);
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
  });

  it.each<{ case: string; request: ConfirmRequest; title: string; confirm: string }>([
    { case: 'empty title, no key', request: { title: '' }, title: 'Confirm', confirm: 'Confirm' },
    {
      case: 'keys with placeholders',
      request: { titleKey: 'badges.since', confirmKey: 'badges.since', params: { date: 'May' } },
      title: 'Since May',
      confirm: 'Since May',
    },
    {
      case: 'ready texts win over keys',
      request: { title: 'Ready', titleKey: 'common.save', confirmLabel: 'Go', confirmKey: 'common.save' },
      title: 'Ready',
      confirm: 'Go',
    },
  ])('names the dialog and its confirm button: $case', ({ request, title, confirm }) => {
    renderInApp(() => <ConfirmHost />);
    void confirmDialog(request);
    expect(dialog()).toHaveAccessibleName(title);
    expect(screen.getAllByRole('button').map((button) => button.textContent)).toEqual([
      '',
      'Cancel',
      confirm,
    ]);
  });

  it('stacks above ordinary dialogs', () => {
    renderInApp(() => <ConfirmHost />);
    void confirmDialog({ title: 'Sure?' });
    expect(dialog().parentElement).toHaveClass('z-[160]');
  });
});
