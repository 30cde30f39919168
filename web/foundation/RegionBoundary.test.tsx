import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../i18n/I18nProvider';
import { RegionBoundary } from './RegionBoundary';

const reported = vi.hoisted(() => [] as { error: unknown; tags?: Record<string, string> }[]);
vi.mock('./errorReports/errorReports', () => ({
  reportException: (error: unknown, tags?: Record<string, string>) => reported.push({ error, tags }),
}));

afterEach(() => {
  cleanup();
  reported.length = 0;
  localStorage.clear();
});

// A region that throws while it renders as long as `broken` says so.
function Fragile(props: { broken: () => boolean }) {
  if (props.broken()) throw new Error('region fault');
  return <p>sidebar works</p>;
}

function twoRegions(broken: () => boolean) {
  return render(() => (
    <I18nProvider>
      <RegionBoundary region="chat">
        <Fragile broken={broken} />
      </RegionBoundary>
      <RegionBoundary region="sidebar">
        <button type="button">other region</button>
      </RegionBoundary>
    </I18nProvider>
  ));
}

describe('a region that fails', () => {
  it.each([
    ['es', 'Esta parte no se ha podido mostrar.', 'Reintentar'],
    ['en', 'This part could not be shown.', 'Try again'],
  ])(
    'shows its message in the member language (%s) and leaves the others working',
    (locale, message, retry) => {
      localStorage.setItem('tolvo-locale', locale);
      twoRegions(() => true);
      expect(screen.getByRole('alert').textContent).toContain(message);
      expect(screen.getByRole('button', { name: retry })).toBeTruthy();
      expect(screen.getByRole('alert').getAttribute('data-region-failed')).toBe('chat');
      expect(screen.getByRole('button', { name: 'other region' })).toBeTruthy();
    },
  );

  it('reports the error once, tagged with its region, and draws the region again on retry', () => {
    const [broken, setBroken] = createSignal(true);
    twoRegions(broken);
    expect(reported).toEqual([{ error: new Error('region fault'), tags: { region: 'chat' } }]);
    setBroken(false);
    fireEvent.click(screen.getByRole('button', { name: 'Reintentar' }));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('sidebar works')).toBeTruthy();
    expect(reported).toHaveLength(1);
  });
});
