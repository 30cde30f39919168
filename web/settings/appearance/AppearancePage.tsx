// The appearance page: theme, design, language, interface size, performance mode, what closing the window
// does, how long calls stay visible and, in the desktop shell, the high-resolution map downloads. Every value
// lives in its own store; the page reads and writes them.
import { For, Show } from 'solid-js';
import { closeBehaviorStore, type CloseBehavior } from '../../foundation/close';
import { OptionCard, PresetChips, RadioGroup, SegmentedControl } from '../../foundation/uiKit/choices';
import { PathIcon, SelectedMark } from '../../foundation/uiKit/layout';
import { Switch } from '../../foundation/uiKit/toggles';
import { languages, useI18n, type Locale } from '../../i18n/I18nProvider';
import { CALL_AGE_MAX, CALL_AGE_MIN, callMaxAgeMin, setCallMaxAgeMin } from '../../map/callExpiry';
import { isDesktopShell } from '../../platform/desktopHost';
import type { Theme } from '../../preferences/preferenceTable';
import { useTheme } from '../../preferences/ThemeProvider';
import { FeatureCard, SettingLine, SettingsSection } from '../blocks';
import { DesignSchematic } from './DesignSchematic';
import { createOledUnlockCounter } from './oledUnlock';
import { listedThemes, themeLabels } from './themeChoices';
import { ThemePreview } from './ThemePreview';
import { TileMapSection } from './TileMapSection';

/** A painter's palette, the page's icon. */
export const paletteIcon =
  'M12 3a9 9 0 1 0 0 18c1 0 1.5-.7 1.5-1.5 0-1.2-1-1.5-1-2.5s.8-1.5 2-1.5H17a4 4 0 0 0 4-4c0-4.7-4-8.5-9-8.5z';
const layoutIcon = 'M4 4h16v16H4zM9 4v16';
const mapIcon = 'M9 4 3 6v14l6-2 6 2 6-2V4l-6 2-6-2zM9 4v14M15 6v14';

const UI_SCALE_PRESETS = [90, 100, 110, 125];
const CALL_AGE_PRESETS = [1, 3, 5, 10, 15];
const DESIGNS = ['discord', 'ts3'] as const;

export function AppearancePage() {
  const { t, locale, setLocale } = useI18n();
  const theme = useTheme();
  const countDarkClassic = createOledUnlockCounter();

  const chooseTheme = (choice: Theme) => {
    if (choice === 'dark-classic') countDarkClassic();
    theme.setTheme(choice);
  };

  return (
    <div data-page="appearance" class="space-y-6">
      <FeatureCard
        id="appearance.theme"
        tone="amber"
        icon={<PathIcon d={paletteIcon} />}
        desc={t('settings.appearance.themeDesc')}
      >
        <RadioGroup label={t('settings.appearance.theme')} class="grid grid-cols-2 gap-3 py-3 sm:grid-cols-3">
          <For each={listedThemes()}>
            {(option) => (
              <OptionCard
                variant="swatch"
                label={t(themeLabels[option])}
                checked={theme.theme() === option}
                onSelect={() => chooseTheme(option)}
              >
                <ThemePreview theme={option} label={t(themeLabels[option])} />
                <Show when={theme.theme() === option}>
                  <SelectedMark class="absolute right-1.5 top-1.5" />
                </Show>
              </OptionCard>
            )}
          </For>
        </RadioGroup>
      </FeatureCard>

      <FeatureCard id="appearance.design" tone="violet" icon={<PathIcon d={layoutIcon} />}>
        <RadioGroup label={t('settings.appearance.design')} class="grid grid-cols-2 gap-3 py-3">
          <For each={DESIGNS}>
            {(design) => (
              <OptionCard
                label={t(`settings.appearance.${design}`)}
                checked={theme.design() === design}
                onSelect={() => theme.setDesign(design)}
              >
                <DesignSchematic design={design} />
                <div class="mt-2 text-sm font-semibold">{t(`settings.appearance.${design}`)}</div>
                <div class="text-xs text-fg-muted">{t(`settings.appearance.${design}Desc`)}</div>
                <Show when={theme.design() === design}>
                  <SelectedMark class="absolute right-2 top-2" />
                </Show>
              </OptionCard>
            )}
          </For>
        </RadioGroup>
      </FeatureCard>

      <SettingsSection title={t('settings.appearance.display')}>
        <SettingLine id="appearance.language" desc={t('settings.appearance.languageDesc')}>
          <SegmentedControl
            label={t('settings.appearance.language')}
            options={languages.map((language) => ({ value: language.value, label: language.label }))}
            value={locale()}
            onChange={(value: Locale) => setLocale(value)}
          />
        </SettingLine>
        <SettingLine id="appearance.uiScale" stacked>
          <PresetChips
            label={t('settings.appearance.uiScale')}
            presets={UI_SCALE_PRESETS.map((value) => ({ value, label: `${value}%` }))}
            value={theme.uiScale()}
            onChange={theme.setUiScale}
            custom={{ min: 80, max: 140, step: 5, format: (value) => `${value}%` }}
            customLabel={t('settings.preset.custom')}
          />
        </SettingLine>
        <SettingLine
          id="appearance.performance"
          desc={t(
            theme.reducedMotion()
              ? 'settings.appearance.performanceAuto'
              : 'settings.appearance.performanceModeDesc',
          )}
        >
          <Switch
            label={t('settings.appearance.performanceMode')}
            checked={theme.performanceMode()}
            onChange={() => theme.setPerformanceMode(!theme.performanceMode())}
          />
        </SettingLine>
        <Show when={isDesktopShell()}>
          <SettingLine id="appearance.closeBehavior" stacked>
            <SegmentedControl
              label={t('settings.appearance.closeBehavior')}
              options={[
                { value: 'ask', label: t('settings.appearance.closeAsk') },
                { value: 'tray', label: t('settings.appearance.closeTray') },
                { value: 'quit', label: t('settings.appearance.closeQuit') },
              ]}
              value={closeBehaviorStore.get()}
              onChange={(value: CloseBehavior) => closeBehaviorStore.set(value)}
            />
          </SettingLine>
        </Show>
      </SettingsSection>

      <SettingsSection title={t('settings.calls.title')} icon={<PathIcon d={mapIcon} />}>
        <SettingLine id="appearance.callExpiry" stacked>
          <PresetChips
            label={t('settings.calls.expiry')}
            presets={CALL_AGE_PRESETS.map((n) => ({ value: n, label: t('settings.calls.minutes', { n }) }))}
            value={callMaxAgeMin()}
            onChange={setCallMaxAgeMin}
            custom={{
              min: CALL_AGE_MIN,
              max: CALL_AGE_MAX,
              step: 1,
              format: (n) => t('settings.calls.minutes', { n }),
            }}
            customLabel={t('settings.preset.custom')}
          />
        </SettingLine>
      </SettingsSection>

      <Show when={isDesktopShell()}>
        <TileMapSection />
      </Show>
    </div>
  );
}
