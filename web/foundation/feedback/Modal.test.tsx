import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { renderInApp } from './inApp';
import { Modal } from './Modal';

afterEach(cleanup);

function renderModal(open: boolean) {
  const onClose = vi.fn();
  const [isOpen, setOpen] = createSignal(open);
  renderInApp(() => (
    <Modal isOpen={isOpen()} onClose={onClose} title="Rename" footer={<button>Save</button>}>
      <input aria-label="Name" />
    </Modal>
  ));
  return { onClose, setOpen };
}

describe('Modal', () => {
  it('renders nothing while closed and a dialog named by its title at the end of the body when open', () => {
    const { setOpen } = renderModal(false);
    expect(screen.queryByRole('dialog')).toBeNull();

    setOpen(true);
    const dialog = screen.getByRole('dialog', { name: 'Rename' });
    expect(dialog).toHaveAttribute('aria-modal', 'true');
    expect(document.body.lastElementChild).toContainElement(dialog);
  });

  it('closes by its close button and by the backdrop, not by a click inside', () => {
    const { onClose } = renderModal(true);
    fireEvent.click(screen.getByRole('textbox', { name: 'Name' }));
    expect(onClose).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    fireEvent.click(screen.getByRole('dialog').parentElement!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  // The settings window closes on an Escape that nothing on the page has used. It listens on the
  // document too, and here it starts listening before the dialog exists.
  it.each([
    { state: 'open', open: true, used: true },
    { state: 'closed but mounted', open: false, used: false },
  ])('on Escape while $state: calls onClose, marks the key used: $used', ({ open, used }) => {
    const seen: boolean[] = [];
    const settingsWindow = (event: KeyboardEvent) => seen.push(event.defaultPrevented);
    document.addEventListener('keydown', settingsWindow);
    try {
      const { onClose } = renderModal(open);
      fireEvent.keyDown(document.body, { key: 'Escape' });
      expect(onClose).toHaveBeenCalledTimes(1);
      expect(seen).toEqual([used]);
    } finally {
      document.removeEventListener('keydown', settingsWindow);
    }
  });

  it('lets Escape reach the page still, so every open dialog closes', () => {
    const reached = vi.fn();
    document.addEventListener('keydown', reached);
    const first = renderModal(true);
    const second = renderModal(true);
    fireEvent.keyDown(screen.getAllByRole('textbox')[0], { key: 'Escape' });
    document.removeEventListener('keydown', reached);

    expect(first.onClose).toHaveBeenCalledTimes(1);
    expect(second.onClose).toHaveBeenCalledTimes(1);
    expect(reached).toHaveBeenCalledTimes(1);
  });

  it('ignores other keys', () => {
    const { onClose } = renderModal(true);
    fireEvent.keyDown(document.body, { key: 'Enter' });
    expect(onClose).not.toHaveBeenCalled();
  });

  it('takes the keyboard while open and gives it back when it closes', () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const { setOpen } = renderModal(false);

    setOpen(true);
    expect(screen.getByRole('dialog')).toHaveFocus();
    setOpen(false);
    expect(opener).toHaveFocus();
    opener.remove();
  });

  // Pop-out windows have the language provider only.
  it('opens in a window without the preferences store, in the default design', () => {
    localStorage.setItem('design', 'ts3');
    const onClose = vi.fn();
    try {
      render(() => (
        <I18nProvider>
          <Modal isOpen onClose={onClose} title="Rename">
            <p>Body</p>
          </Modal>
        </I18nProvider>
      ));
      const dialog = screen.getByRole('dialog', { name: 'Rename' });
      expect(dialog).toHaveClass('rounded-xl');
      fireEvent.click(screen.getByRole('button', { name: /close|cerrar/i }));
      expect(onClose).toHaveBeenCalledOnce();
    } finally {
      localStorage.removeItem('design');
    }
  });

  it.each([
    ['the ts3 design', false, 'ts3'],
    ['the default design', true, null],
  ])('in %s the panel is rounded: %s', (_name, rounded, design) => {
    if (design) localStorage.setItem('design', design);
    try {
      renderModal(true);
      expect(screen.getByRole('dialog').classList.contains('rounded-xl')).toBe(rounded);
    } finally {
      localStorage.removeItem('design');
    }
  });
});
