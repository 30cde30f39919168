// The name style section: font tiles showing "Gg" in each font, effect tiles drawn with their effect, the
// colours (none for "prism"), and the random and default styles.
import { For, Show } from 'solid-js';
import {
  effectLabelKey,
  effectMoves,
  effectTakesColours,
  effectTakesTwoColours,
  fontLabelKey,
  NAME_COLOR_PAIRS,
  NAME_EFFECTS,
  NAME_FONTS,
  type NameStyle,
} from '../../channels/profile/nameStyle';
import { StyledName } from '../../channels/profile/StyledName';
import { ColorField, SecondaryButton } from '../../foundation/uiKit';
import { cx, focusRing } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import {
  effectPatch,
  fieldColours,
  hasNameStyle,
  nameColourPatch,
  pickedColour,
  RESET_NAME,
  shownEffect,
  surprisePatch,
  tileColours,
  type StylePatch,
} from './styleControls';

const tileClass = (chosen: boolean) =>
  cx(
    'flex flex-col items-center gap-1 rounded-lg border px-3 py-2 text-sm',
    chosen ? 'border-sky-500 bg-sky-500/10' : 'border-fg/10',
    focusRing,
  );

const subtitle = 'text-xs font-semibold uppercase tracking-wide text-fg-muted';

export function NameStyleSection(props: { name: NameStyle; onChange: (patch: StylePatch) => void }) {
  const { t } = useI18n();
  const effect = () => shownEffect(props.name);
  const pickColour = (which: 1 | 2, value: string) => {
    const colour = pickedColour(value);
    if (colour) props.onChange(nameColourPatch(which, colour, props.name));
  };

  return (
    <section data-setting-id="profileStyle.name" class="space-y-4">
      <div>
        <h3 class="text-sm font-semibold text-fg">{t('settings.profileStyle.name')}</h3>
        <p class="text-xs text-fg-muted">{t('settings.profileStyle.nameDesc')}</p>
      </div>

      <div data-name-fonts class="space-y-2">
        <div class={subtitle}>{t('settings.profileStyle.font')}</div>
        <div class="flex flex-wrap gap-2">
          <For each={[null, ...NAME_FONTS]}>
            {(font) => (
              <button
                type="button"
                data-font={font ?? 'default'}
                aria-pressed={(props.name.font ?? null) === font}
                class={tileClass((props.name.font ?? null) === font)}
                onClick={() => props.onChange({ nameFont: font })}
              >
                <span class={cx('text-lg', font && 'name-font-' + font)}>Gg</span>
                <span class="text-xs">{t(fontLabelKey(font))}</span>
              </button>
            )}
          </For>
        </div>
      </div>

      <div data-name-effects class="space-y-2">
        <div class={subtitle}>{t('settings.profileStyle.effect')}</div>
        <div class="flex flex-wrap gap-2">
          <For each={NAME_EFFECTS}>
            {(each) => (
              <button
                type="button"
                data-effect={each}
                aria-pressed={effect() === each}
                class={tileClass(effect() === each)}
                onClick={() => props.onChange(effectPatch(each, props.name))}
              >
                <StyledName
                  name={t(effectLabelKey(each))}
                  style={{
                    effect: each,
                    color1: tileColours(props.name)[0],
                    color2: tileColours(props.name)[1],
                  }}
                  animate="hover"
                />
                <Show when={effectMoves(each)}>
                  <span class="text-[0.625rem] text-fg-muted">{t('settings.profileStyle.moves')}</span>
                </Show>
              </button>
            )}
          </For>
        </div>
      </div>

      <div data-name-colours class="space-y-2">
        <div class={subtitle}>{t('settings.profileStyle.nameColors')}</div>
        <Show
          when={effectTakesColours(effect())}
          fallback={<p class="text-sm text-fg-muted">{t('settings.profileStyle.prismColors')}</p>}
        >
          <div class="flex flex-wrap gap-2">
            <For each={NAME_COLOR_PAIRS}>
              {([first, second]) => {
                const pressed = () => props.name.color1 === first && props.name.color2 === second;
                return (
                  <button
                    type="button"
                    title={`${first} · ${second}`}
                    aria-label={`${first} · ${second}`}
                    aria-pressed={pressed()}
                    class={cx(
                      'size-7 rounded-full border border-fg/10',
                      pressed() && 'ring-2 ring-sky-500',
                      focusRing,
                    )}
                    style={{ background: `linear-gradient(135deg, ${first} 50%, ${second} 50%)` }}
                    onClick={() => props.onChange({ nameColor1: first, nameColor2: second })}
                  />
                );
              }}
            </For>
          </div>
          <div class="flex flex-wrap gap-4">
            <ColorField
              label={t(
                effectTakesTwoColours(effect())
                  ? 'settings.profileStyle.nameColor1'
                  : 'settings.profileStyle.nameColor',
              )}
              customLabel={t('settings.profileStyle.customColor')}
              value={fieldColours(props.name)[0]}
              onInput={(value) => pickColour(1, value)}
            />
            <Show when={effectTakesTwoColours(effect())}>
              <ColorField
                label={t('settings.profileStyle.nameColor2')}
                customLabel={t('settings.profileStyle.customColor')}
                value={fieldColours(props.name)[1]}
                onInput={(value) => pickColour(2, value)}
              />
            </Show>
          </div>
        </Show>
      </div>

      <div class="space-y-2">
        <div class={subtitle}>{t('settings.profileStyle.nameWhere')}</div>
        <p class="text-xs text-fg-muted">{t('settings.profileStyle.nameWhereDesc')}</p>
        <div class="flex gap-2">
          <SecondaryButton onClick={() => props.onChange(surprisePatch())}>
            {t('settings.profileStyle.surprise')}
          </SecondaryButton>
          <SecondaryButton disabled={!hasNameStyle(props.name)} onClick={() => props.onChange(RESET_NAME)}>
            {t('settings.profileStyle.nameReset')}
          </SecondaryButton>
        </div>
      </div>
    </section>
  );
}
