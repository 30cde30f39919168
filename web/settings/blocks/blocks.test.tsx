import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createEffect, on, type JSX } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { clearSettingHighlight, requestSettingHighlight, settingHighlight } from '../settingHighlight';
import { AdvancedGroup } from './AdvancedGroup';
import { BindKeys } from './BindKeys';
import { FeatureCard } from './FeatureCard';
import { SettingLine, SettingSubLine } from './SettingLine';

const mount = (view: () => JSX.Element) =>
  render(() => (
    <I18nProvider>
      <ThemeProvider>{view()}</ThemeProvider>
    </I18nProvider>
  ));

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  clearSettingHighlight();
});
afterEach(cleanup);

describe('SettingLine', () => {
  it('shows the catalogue title and hint of its id when the page gives none', () => {
    const { container } = mount(() => (
      <SettingLine id="voice.pttRelease">
        <button>control</button>
      </SettingLine>
    ));
    expect(screen.getByText('Push-to-talk / whisper release delay')).toBeInTheDocument();
    expect(container.querySelector('[data-setting-id="voice.pttRelease"] p')?.textContent).not.toBe('');
    expect(container.querySelector('[data-setting-id="voice.pttRelease"]')).toContainElement(
      screen.getByRole('button'),
    );
  });

  it('prefers the texts it is given, and shows nothing for an unknown id', () => {
    mount(() => (
      <>
        <SettingLine id="voice.pttRelease" title="Own title" desc="Own hint" />
        <SettingSubLine id="no.such.setting" />
      </>
    ));
    expect(screen.getByText('Own title')).toBeInTheDocument();
    expect(screen.getByText('Own hint')).toBeInTheDocument();
    expect(screen.queryByText('Push-to-talk / whisper release delay')).toBeNull();
    expect(document.querySelector('[data-setting-id="no.such.setting"] p')).toBeNull();
  });

  it('shows nested content unless told not to', () => {
    mount(() => (
      <>
        <SettingLine id="bodycam.enable" nested={<span>inner</span>} />
        <SettingLine id="bodycam.mode" nested={<span>hidden</span>} showNested={false} />
      </>
    ));
    expect(screen.getByText('inner')).toBeInTheDocument();
    expect(screen.queryByText('hidden')).toBeNull();
  });
});

describe('AdvancedGroup', () => {
  it('opens for a highlight request inside it, also after the member closed it', () => {
    mount(() => (
      <AdvancedGroup id="voice.inputAdvanced" count={1}>
        <SettingLine id="voice.pttRelease" />
      </AdvancedGroup>
    ));
    const toggle = screen.getByRole('button');
    expect(toggle).toHaveTextContent('Advanced (1)');
    expect(toggle).toHaveAttribute('aria-expanded', 'false');

    requestSettingHighlight('voice.pttRelease');
    expect(toggle).toHaveAttribute('aria-expanded', 'true');
    expect(toggle).toHaveTextContent('Hide advanced');

    fireEvent.click(toggle);
    expect(toggle).toHaveAttribute('aria-expanded', 'false');
    requestSettingHighlight('voice.pttRelease');
    expect(toggle).toHaveAttribute('aria-expanded', 'true');
    expect(screen.getByText('Push-to-talk / whisper release delay')).toBeInTheDocument();
  });

  it('is open by the time an effect made before it looks for the row', () => {
    const found: boolean[] = [];
    mount(() => {
      // The settings window looks for the row from an effect of its own, made before the page's groups.
      createEffect(
        on(settingHighlight, (request) => {
          if (request) found.push(document.querySelector('[data-setting-id="bodycam.diskCap"]') !== null);
        }),
      );
      return (
        <AdvancedGroup id="bodycam.advanced">
          <div data-setting-id="bodycam.diskCap" />
        </AdvancedGroup>
      );
    });
    requestSettingHighlight('bodycam.diskCap');
    expect(found).toEqual([true]);
  });

  it('stays as it is for requests outside it', () => {
    mount(() => <AdvancedGroup id="voice.inputAdvanced" />);
    requestSettingHighlight('voice.echoCancellation');
    requestSettingHighlight('voice.inputAdvanced');
    expect(screen.getByRole('button')).toHaveAttribute('aria-expanded', 'false');
    expect(screen.getByRole('button')).toHaveTextContent(/^Advanced$/);
  });

  it('opens at mount for a request already pending', () => {
    requestSettingHighlight('bodycam.bitrate');
    mount(() => <AdvancedGroup id="bodycam.advanced" />);
    expect(screen.getByRole('button')).toHaveAttribute('aria-expanded', 'true');
  });
});

describe('BindKeys', () => {
  it.each([
    [undefined, [], 'Not set'],
    [{ code: '' }, [], 'Not set'],
    [{ code: 'KeyM', ctrl: true, shift: true }, ['Ctrl', 'Shift', 'M'], null],
    [{ code: 'KeyP', keys: ['KeyY'] }, ['Y', 'P'], null],
  ])('%o', (bind, caps, unbound) => {
    const { container } = mount(() => <BindKeys bind={bind} />);
    expect([...container.querySelectorAll('kbd')].map((cap) => cap.textContent)).toEqual(caps);
    if (unbound) expect(screen.getByText(unbound)).toBeInTheDocument();
  });
});

describe('FeatureCard', () => {
  it.each([
    ['discord', true],
    ['ts3', false],
  ])('in the %s design shows the preview: %s', (design, shown) => {
    localStorage.setItem('design', design);
    mount(() => <FeatureCard id="bodycam.enable" icon={<span />} tone="sky" preview={<div>preview</div>} />);
    expect(screen.queryByText('preview') !== null).toBe(shown);
    expect(screen.getByText('Record my bodycam')).toBeInTheDocument();
  });
});
