// The quality every bodycam streams at, chosen by the owner for the whole community.
import { createSignal, For, onMount, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import type { BodycamQuality } from '../../foundation/api/ownerSettings';
import { Button, PathIcon, SecondaryButton, Select, Slider } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { FeatureCard } from '../../settings/blocks';
import {
  bitrateRange,
  fpsChoices,
  heightChoices,
  hourlyGigabytes,
  initialQuality,
  type QualityChoice,
} from './bodycamQuality';
import { createSaver } from './createSaver';

// A video camera.
const cameraIcon = 'M3 7h12v10H3zM15 10.5 21 7v10l-6-3.5';

const choiceOf = (quality: BodycamQuality): QualityChoice => ({
  height: quality.config.height,
  fps: quality.config.fps,
  bitrateKbps: Math.round(quality.config.maxBitrate / 1000),
});

export function BodycamQualityCard() {
  const { t, locale } = useI18n();
  const [loaded, setLoaded] = createSignal(false);
  const [choice, setChoice] = createSignal(initialQuality);
  const [custom, setCustom] = createSignal(false);
  const saver = createSaver('Failed to save bodycam quality');

  const adopt = (quality: BodycamQuality) => {
    setChoice(choiceOf(quality));
    setCustom(quality.custom);
  };
  const change = (fields: Partial<QualityChoice>) => setChoice({ ...choice(), ...fields });

  onMount(async () => {
    try {
      adopt(await apiClient.getBodycamQuality());
      setLoaded(true);
    } catch (error) {
      console.error('Failed to load bodycam quality', error);
    }
  });

  const store = (send: () => Promise<BodycamQuality>) =>
    saver.save(async () => {
      adopt(await send());
      return 'settings.owner.bodycam.saved';
    });

  return (
    <FeatureCard
      id="owner.bodycamQuality"
      tone="rose"
      icon={<PathIcon d={cameraIcon} class="size-5" />}
      title={t('settings.owner.bodycam.title')}
      desc={t('settings.owner.bodycam.desc')}
    >
      <div class="space-y-4 py-3">
        <Show when={loaded()} fallback={<p class="text-xs text-fg-muted">{t('common.loading')}</p>}>
          <div class="grid grid-cols-2 gap-3">
            <Select
              label={t('settings.owner.bodycam.resolution')}
              value={String(choice().height)}
              onChange={(value) => change({ height: Number(value) })}
            >
              <For each={heightChoices(choice().height)}>
                {(option) => <option value={option.value}>{option.label}</option>}
              </For>
            </Select>
            <Select
              label={t('settings.owner.bodycam.fps')}
              value={String(choice().fps)}
              onChange={(value) => change({ fps: Number(value) })}
            >
              <For each={fpsChoices(choice().fps)}>
                {(option) => <option value={option.value}>{option.label}</option>}
              </For>
            </Select>
          </div>
          <Slider
            label={t('settings.owner.bodycam.bitrate')}
            {...bitrateRange}
            value={choice().bitrateKbps}
            format={(kbps) => `${kbps} kbps`}
            onInput={(kbps) => change({ bitrateKbps: Math.round(kbps) })}
          />
          <p class="text-xs text-fg-muted">
            {t('settings.owner.bodycam.estimate', { gb: hourlyGigabytes(choice().bitrateKbps, locale()) })}
          </p>
          <p class="text-xs text-fg-muted">{t('settings.owner.bodycam.appliesNext')}</p>
          <div class="flex justify-end gap-2">
            <SecondaryButton
              disabled={saver.saving() || !custom()}
              onClick={() => void store(() => apiClient.resetBodycamQuality())}
            >
              {t('settings.owner.bodycam.reset')}
            </SecondaryButton>
            <Button
              disabled={saver.saving()}
              onClick={() => void store(() => apiClient.setBodycamQuality(choice()))}
            >
              {t('common.save')}
            </Button>
          </div>
        </Show>
      </div>
    </FeatureCard>
  );
}
