// The settings window's home page: tiles with the settings members change most, each with its current value,
// a small control, and a chevron to the full setting.
import { createSignal, For, onCleanup, Show } from 'solid-js';
import { useRoles } from '../../channels/roles/RoleProvider';
import { SecondaryButton } from '../../foundation/uiKit/buttons';
import { RadioGroup, SegmentedControl } from '../../foundation/uiKit/choices';
import { PathIcon } from '../../foundation/uiKit/layout';
import { LevelMeter } from '../../foundation/uiKit/LevelMeter';
import { cx, focusRing } from '../../foundation/uiKit/styles';
import { ToggleChip } from '../../foundation/uiKit/toggles';
import { languages, useI18n, type Locale } from '../../i18n/I18nProvider';
import { isDesktopHost } from '../../platform/desktopHost';
import { useTheme } from '../../preferences/ThemeProvider';
import { useKeybinds } from '../../voice/keybinds';
import { useVoice } from '../../voice/VoiceProvider';
import { themeLabels, listedThemes } from '../appearance/themeChoices';
import { BindKeys, QuickTile, useCompactDesign } from '../blocks';
import type { SettingsPageProps } from '../settingsPageProps';
import { deviceName, overlayChips, themeSwatches } from './quickValues';

const MIC_TEST_MS = 15_000;

const icons = {
  talk: 'M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3zM5 11a7 7 0 0 0 14 0M12 18v3',
  mic: 'M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3zM8 21h8',
  speakers: 'M4 9h4l5-4v14l-5-4H4zM17 9a4 4 0 0 1 0 6',
  theme: 'M12 3a9 9 0 1 0 0 18V3z',
  overlays: 'M3 5h18v12H3zM13 8h5v4h-5z',
  sound: 'M9 18V5l12-2v13M9 18a3 3 0 1 1-6 0 3 3 0 0 1 6 0zM21 16a3 3 0 1 1-6 0 3 3 0 0 1 6 0z',
  language: 'M3 5h12M9 3v2M5 9c1.5 3 4 5 7 6M13 5c-1 4-4 8-8 10M14 21l4-9 4 9M15.5 18h5',
  search: 'M10.5 4a6.5 6.5 0 1 1 0 13 6.5 6.5 0 0 1 0-13zM15.5 15.5 20 20',
};

export function QuickSettingsPage(props: SettingsPageProps) {
  const { t, locale, setLocale } = useI18n();
  const theme = useTheme();
  const voice = useVoice();
  const keybinds = useKeybinds();
  const roles = useRoles();
  const devices = props.devices;
  const compact = useCompactDesign();
  const open = (page: string, setting: string) => () => props.showSettingsPage(page, setting);
  const icon = (d: string) => <PathIcon d={d} class="size-4" />;

  // The microphone test this tile started, ended by Stop, by its timer or by leaving the page.
  const [testing, setTesting] = createSignal(false);
  let testTimer: ReturnType<typeof setTimeout> | undefined;
  const stopTest = () => {
    clearTimeout(testTimer);
    if (!testing()) return;
    setTesting(false);
    devices.stopMicTest();
  };
  const startTest = () => {
    clearTimeout(testTimer);
    setTesting(true);
    void devices.startMicTest({ monitor: false });
    testTimer = setTimeout(stopTest, MIC_TEST_MS);
  };
  onCleanup(stopTest);

  const chips = () => overlayChips(roles.can, isDesktopHost());
  const chipOn = (chip: ReturnType<typeof chips>[number]) => (theme[chip.preference] as () => boolean)();
  const flipChip = (chip: ReturnType<typeof chips>[number]) => {
    const setter =
      theme[`set${chip.preference[0].toUpperCase()}${chip.preference.slice(1)}` as keyof typeof theme];
    (setter as (on: boolean) => void)(!chipOn(chip));
  };
  const currentLanguage = () => languages.find((language) => language.value === locale())?.label ?? '';
  const themeLabel = () => t(themeLabels[theme.theme()] ?? 'settings.appearance.dark');

  return (
    <div data-page="home" class="space-y-4">
      <div class={cx('grid gap-3', compact() ? 'grid-cols-2' : 'grid-cols-1 sm:grid-cols-2 lg:grid-cols-3')}>
        <QuickTile
          tone="violet"
          icon={icon(icons.talk)}
          title={t('settings.quick.inputMode')}
          value={t(voice.inputMode() === 'ptt' ? 'settings.voice.ptt' : 'settings.voice.vad')}
          openLabel={t('settings.quick.open')}
          onOpen={open('voice', 'voice.inputMode')}
        >
          <SegmentedControl
            size="sm"
            full
            label={t('settings.voice.inputMode')}
            options={[
              { value: 'vad', label: t('settings.quick.vadShort') },
              { value: 'ptt', label: t('settings.quick.pttShort') },
            ]}
            value={voice.inputMode()}
            onChange={(mode) => voice.setInputMode(mode)}
          />
          <Show when={voice.inputMode() === 'ptt'}>
            <div class="mt-2 flex items-center gap-2 text-xs text-fg-muted">
              {t('settings.quick.key')}
              <BindKeys bind={keybinds.binds.pushToTalk} small />
            </div>
          </Show>
        </QuickTile>

        <QuickTile
          tone="green"
          icon={icon(icons.mic)}
          title={t('settings.quick.mic')}
          value={
            devices.permissionGranted()
              ? deviceName(devices.inputDevices(), devices.selectedInput(), t('settings.quick.defaultDevice'))
              : t('settings.quick.noMic')
          }
          openLabel={t('settings.quick.open')}
          onOpen={open('voice', 'voice.inputDevice')}
        >
          <div class="flex items-center gap-2">
            <LevelMeter
              class="flex-1"
              label={t('settings.voice.micLevel')}
              level={testing() ? devices.micLevel() : 0}
            />
            <Show
              when={testing()}
              fallback={<SecondaryButton onClick={startTest}>{t('settings.quick.test')}</SecondaryButton>}
            >
              <SecondaryButton danger onClick={stopTest}>
                {t('settings.voice.stop')}
              </SecondaryButton>
            </Show>
          </div>
        </QuickTile>

        <QuickTile
          tone="sky"
          icon={icon(icons.speakers)}
          title={t('settings.quick.output')}
          value={deviceName(
            devices.outputDevices(),
            devices.selectedOutput(),
            t('settings.quick.defaultDevice'),
          )}
          openLabel={t('settings.quick.open')}
          onOpen={open('voice', 'voice.outputDevice')}
        >
          <div class="flex items-center gap-2">
            <LevelMeter
              class="flex-1"
              label={t('settings.quick.output')}
              level={devices.isTestingOutput() ? devices.outputVolume() / 100 : 0}
              pulse={devices.isTestingOutput()}
            />
            <SecondaryButton
              disabled={devices.isTestingOutput()}
              onClick={() => void devices.startOutputTest()}
            >
              {t('settings.quick.test')}
            </SecondaryButton>
          </div>
        </QuickTile>

        <QuickTile
          tone="amber"
          icon={icon(icons.theme)}
          title={t('settings.quick.theme')}
          value={themeLabel()}
          openLabel={t('settings.quick.open')}
          onOpen={open('appearance', 'appearance.theme')}
        >
          <RadioGroup label={t('settings.appearance.theme')} class="flex flex-wrap gap-2">
            <For each={listedThemes(theme.theme())}>
              {(option) => (
                <button
                  type="button"
                  role="radio"
                  aria-checked={theme.theme() === option}
                  aria-label={t(themeLabels[option])}
                  title={t(themeLabels[option])}
                  tabIndex={theme.theme() === option ? 0 : -1}
                  onClick={() => theme.setTheme(option)}
                  class={cx(
                    'size-7 rounded-full border border-fg/20',
                    theme.theme() === option && 'ring-2 ring-sky-500 ring-offset-2 ring-offset-transparent',
                    focusRing,
                  )}
                  style={{ background: themeSwatches[option] }}
                />
              )}
            </For>
          </RadioGroup>
        </QuickTile>

        <Show
          when={isDesktopHost()}
          fallback={
            <QuickTile
              tone="rose"
              icon={icon(icons.sound)}
              title={t('settings.quick.sound')}
              value={t('settings.quick.soundValue', { events: theme.eventVolume(), cues: theme.cueVolume() })}
              openLabel={t('settings.quick.open')}
              onOpen={open('sound', 'sound.mixer')}
            >
              <div class="space-y-1.5">
                <LevelMeter label={t('settings.mixer.events')} level={theme.eventVolume() / 100} />
                <LevelMeter label={t('settings.mixer.cues')} level={theme.cueVolume() / 100} />
              </div>
            </QuickTile>
          }
        >
          <QuickTile
            tone="cyan"
            icon={icon(icons.overlays)}
            title={t('settings.quick.overlays')}
            value={t('settings.quick.overlaysCount', {
              on: chips().filter(chipOn).length,
              total: chips().length,
            })}
            openLabel={t('settings.quick.open')}
            onOpen={open('overlays', 'overlays.layout')}
          >
            <div class="flex flex-wrap gap-1.5">
              <For each={chips()}>
                {(chip) => (
                  <ToggleChip
                    label={chip.label === 'GPS' ? 'GPS' : t(chip.label)}
                    active={chipOn(chip)}
                    onClick={() => flipChip(chip)}
                  />
                )}
              </For>
            </div>
          </QuickTile>
        </Show>

        <QuickTile
          tone="orange"
          icon={icon(icons.language)}
          title={t('settings.quick.language')}
          value={currentLanguage()}
          openLabel={t('settings.quick.open')}
          onOpen={open('appearance', 'appearance.language')}
        >
          <SegmentedControl
            size="sm"
            full
            label={t('settings.appearance.language')}
            options={[
              { value: 'es', label: 'Español' },
              { value: 'en', label: 'English' },
            ]}
            value={locale()}
            onChange={(value: Locale) => setLocale(value)}
          />
        </QuickTile>
      </div>

      <div class="flex items-center gap-2 rounded-lg border border-dashed border-fg/20 p-3 text-xs text-fg-muted text-fg-muted">
        <PathIcon d={icons.search} class="size-4 shrink-0" />
        {t('settings.quick.searchTip')}
      </div>
    </div>
  );
}
