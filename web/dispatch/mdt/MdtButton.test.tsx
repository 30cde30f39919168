import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { setCurrentTeam } from '../../map/currentPlayer';
import { MdtButton } from './MdtButton';

vi.mock('../../voice/realtime/ChatProvider', () => ({
  useChat: () => ({ me: () => ({ userId: 'u1', name: 'Ana Ruiz', avatar: '' }) }),
}));
vi.mock('../../channels/roles/RoleProvider', () => ({ useRoles: () => ({ can: () => false }) }));
vi.mock('../../map/mapAreasStore', () => ({ useMapAreas: () => ({ nearArea: () => null }) }));

afterEach(() => {
  cleanup();
  setCurrentTeam(null);
});

it('opens the MDT over the page under the member’s name and team, and Escape closes it', () => {
  localStorage.setItem('tolvo-locale', 'en');
  setCurrentTeam('Sheriff');
  render(() => (
    <I18nProvider>
      <MdtButton />
    </I18nProvider>
  ));
  const button = screen.getByRole('button', { name: 'MDT' });
  expect(button.title).toBe('Open the MDT');
  fireEvent.click(button);
  const dialog = screen.getByRole('dialog', { name: 'MDT' });
  expect(dialog.textContent).toContain('Officer Ana Ruiz');
  expect(dialog.textContent).toContain('Sheriff');
  fireEvent.keyDown(window, { key: 'Escape' });
  expect(screen.queryByRole('dialog', { name: 'MDT' })).toBeNull();
});
