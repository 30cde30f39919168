// The two theme colours of the profile card, each from the presets or picked, and back to none.
import { THEME_COLOR_PRESETS } from '../../channels/profile/nameStyle';
import { ColorField } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { pickedColour, type StyleControls, type StylePatch } from './styleControls';

const FIELDS = [
  { field: 'primaryColor', label: 'settings.profileStyle.primary' },
  { field: 'accentColor', label: 'settings.profileStyle.accent' },
] as const;

export function ThemeColorsSection(props: {
  controls: StyleControls;
  onChange: (patch: StylePatch) => void;
}) {
  const { t } = useI18n();
  const pick = (field: (typeof FIELDS)[number]['field'], value: string) => {
    const colour = pickedColour(value);
    if (colour) props.onChange({ [field]: colour });
  };
  return (
    <section data-setting-id="profileStyle.colors" class="space-y-3">
      <div>
        <h3 class="text-sm font-semibold text-fg">{t('settings.profileStyle.colors')}</h3>
        <p class="text-xs text-fg-muted">{t('settings.profileStyle.colorsDesc')}</p>
      </div>
      {FIELDS.map(({ field, label }) => (
        <ColorField
          label={t(label)}
          presets={[...THEME_COLOR_PRESETS]}
          customLabel={t('settings.profileStyle.customColor')}
          value={props.controls[field] ?? ''}
          onInput={(value) => pick(field, value)}
          onReset={props.controls[field] ? () => props.onChange({ [field]: null }) : undefined}
          resetLabel={t('settings.profileStyle.default')}
        />
      ))}
    </section>
  );
}
