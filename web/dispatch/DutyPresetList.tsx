// The member's duty presets as chips that fill the form, and the manage mode that orders, deletes and saves them.
import { createSignal, For, Show } from 'solid-js';
import { IconButton, SecondaryButton } from '../foundation/uiKit/buttons';
import { useI18n } from '../i18n/I18nProvider';
import type { DutyPreset, DutyPresets } from './dutyPresets';

export function DutyPresetList(props: {
  presets: DutyPresets;
  canSaveCurrent: boolean;
  onApply: (preset: DutyPreset) => void;
  onSaveCurrent: () => void;
}) {
  const { t } = useI18n();
  const [managing, setManaging] = createSignal(false);
  const last = () => props.presets.presets().length - 1;

  return (
    <div class="flex flex-col gap-1.5">
      <Show
        when={managing()}
        fallback={
          <div class="flex flex-wrap gap-1.5">
            <For each={props.presets.presets()}>
              {(preset) => (
                <button
                  type="button"
                  onClick={() => props.onApply(preset)}
                  class="rounded-full bg-fg/10 px-2.5 py-1 text-xs font-medium hover:bg-fg/20"
                >
                  {preset.label}
                </button>
              )}
            </For>
          </div>
        }
      >
        <ul class="flex flex-col gap-1" data-testid="duty-preset-manager">
          <For each={props.presets.presets()}>
            {(preset, index) => (
              <li class="flex items-center gap-1 text-sm">
                <span class="min-w-0 flex-1 truncate">{preset.label}</span>
                <IconButton
                  title={t('duty.presetMoveUp')}
                  disabled={index() === 0}
                  onClick={() => props.presets.movePreset(preset.id, -1)}
                >
                  ↑
                </IconButton>
                <IconButton
                  title={t('duty.presetMoveDown')}
                  disabled={index() === last()}
                  onClick={() => props.presets.movePreset(preset.id, 1)}
                >
                  ↓
                </IconButton>
                <IconButton
                  danger
                  title={t('duty.presetDelete')}
                  onClick={() => props.presets.deletePreset(preset.id)}
                >
                  ✕
                </IconButton>
              </li>
            )}
          </For>
        </ul>
        <SecondaryButton disabled={!props.canSaveCurrent} onClick={() => props.onSaveCurrent()}>
          {t('duty.presetSaveCurrent')}
        </SecondaryButton>
      </Show>
      <SecondaryButton aria-expanded={managing()} onClick={() => setManaging(!managing())}>
        {t('duty.managePresets')}
      </SecondaryButton>
    </div>
  );
}
