import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, expect, it, vi } from 'vitest';
import { TakenOverScreen } from './TakenOverScreen';

const realtime = vi.hoisted(() => ({ takenOverBy: (): string | null => null, reconnect: () => {} }));
vi.mock('../realtime/ChatProvider', () => ({ useChat: () => realtime }));

afterEach(cleanup);

it('covers the window while another device holds the session, and takes it back on request', () => {
  const [takenOverBy, setTakenOverBy] = createSignal<string | null>(null);
  let reconnects = 0;
  Object.assign(realtime, { takenOverBy, reconnect: () => void reconnects++ });
  render(() => <TakenOverScreen />);
  expect(screen.queryByRole('alertdialog')).toBeNull();

  setTakenOverBy('la web');
  const screenView = screen.getByRole('alertdialog', { name: 'Acceso desconectado' });
  expect(screenView).toHaveTextContent(
    'Tu sesión se está usando en la web. Solo un dispositivo puede estar activo a la vez.',
  );
  fireEvent.click(screen.getByRole('button', { name: 'Reconectar aquí' }));
  expect(reconnects).toBe(1);

  setTakenOverBy(null);
  expect(screen.queryByRole('alertdialog')).toBeNull();
});
