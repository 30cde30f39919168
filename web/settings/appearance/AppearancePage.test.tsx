// The appearance page over the real preference store: the hidden OLED theme, the interface size, the call
// window, and the rows only the desktop shell has.
import { cleanup, fireEvent, render, screen, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { AppearancePage } from './AppearancePage';

const shell = vi.hoisted(() => ({ desktop: false }));
vi.mock('../../platform/desktopHost', () => ({
  isDesktopShell: () => shell.desktop,
  isDesktopHost: () => shell.desktop,
}));

function mountPage() {
  return render(() => (
    <I18nProvider>
      <ThemeProvider>
        <AppearancePage />
      </ThemeProvider>
    </I18nProvider>
  ));
}

const themeNames = () => screen.getAllByRole('radio').map((radio) => radio.getAttribute('aria-label'));
const darkClassic = () => screen.getByRole('radio', { name: 'Dark Classic' });

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  shell.desktop = false;
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the hidden OLED theme', () => {
  it('seven choices of Dark Classic under 600 ms apart reveal it, and it stays after a remount', () => {
    mountPage();
    expect(themeNames()).not.toContain('OLED');
    for (let click = 0; click < 7; click++) {
      fireEvent.click(darkClassic());
      vi.advanceTimersByTime(550);
    }
    expect(themeNames()).toContain('OLED');
    expect(localStorage.getItem('tolvo-oled-unlocked')).toBe('true');
    cleanup();
    mountPage();
    expect(themeNames()).toContain('OLED');
  });

  it('seven slower choices, or a pause before the seventh, leave it hidden', () => {
    mountPage();
    for (let click = 0; click < 7; click++) {
      fireEvent.click(darkClassic());
      vi.advanceTimersByTime(650);
    }
    for (let click = 0; click < 6; click++) fireEvent.click(darkClassic());
    vi.advanceTimersByTime(600);
    fireEvent.click(darkClassic());
    expect(themeNames()).not.toContain('OLED');
    expect(localStorage.getItem('tolvo-oled-unlocked')).toBeNull();
  });

  it('a stored key other than "true" keeps it hidden', () => {
    localStorage.setItem('tolvo-oled-unlocked', 'yes');
    mountPage();
    expect(themeNames()).not.toContain('OLED');
  });
});

describe('sizes and windows', () => {
  it('a custom interface size of 133 becomes 135 and restyles the document', () => {
    const { container } = mountPage();
    const row = within(container.querySelector<HTMLElement>('[data-setting-id="appearance.uiScale"]')!);
    fireEvent.click(row.getByRole('button', { name: 'Custom' }));
    const slider = row.getByRole('slider') as HTMLInputElement;
    fireEvent.input(slider, { target: { value: '133' } });
    expect(localStorage.getItem('tolvo-ui-scale')).toBe('135');
    expect(document.documentElement.style.getPropertyValue('--ui-scale')).toBe('1.35');
  });

  it('choosing a call window preset stores it', () => {
    mountPage();
    fireEvent.click(screen.getByRole('button', { name: '10 min' }));
    expect(localStorage.getItem('tolvo-call-max-age-min')).toBe('10');
    expect(screen.getByRole('button', { name: '10 min' }).getAttribute('aria-pressed')).toBe('true');
  });
});

describe('the rows by place', () => {
  it('in a browser there is no close row or map card; in the desktop shell both are, and the choice is stored', () => {
    mountPage();
    expect(screen.queryByRole('radio', { name: 'Send to tray' })).toBeNull();
    expect(document.querySelector('[data-setting-id="appearance.tileMap"]')).toBeNull();
    cleanup();
    shell.desktop = true;
    mountPage();
    expect(document.querySelector('[data-setting-id="appearance.tileMap"]')).not.toBeNull();
    fireEvent.click(screen.getByRole('radio', { name: 'Send to tray' }));
    expect(localStorage.getItem('tolvo-close-behavior')).toBe('tray');
  });

  it('the performance description follows the system wish for reduced motion', () => {
    vi.stubGlobal('matchMedia', (query: string) => ({
      matches: query.includes('reduce'),
      addEventListener: () => {},
      removeEventListener: () => {},
    }));
    mountPage();
    expect(screen.getByText('On automatically: your system asks apps to reduce motion.')).toBeTruthy();
    vi.unstubAllGlobals();
  });
});
