// The sound pack editor: choosing, creating, renaming and deleting packs, and per event the pack's own
// sound, its volume, a test and the reset to the pack default.
import { createSignal, For, Show } from 'solid-js';
import { IconButton, SecondaryButton } from '../../foundation/uiKit/buttons';
import { Select } from '../../foundation/uiKit/fields';
import { checkPath, PathIcon } from '../../foundation/uiKit/layout';
import { EditableNumber } from '../../foundation/uiKit/numbers';
import { cx, fieldClass, focusRing } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import { playCue, speakCue } from '../../voice/sounds/cues';
import { alertToneDefaults, soundEvents, type SoundEvent } from '../../voice/sounds/soundEvents';
import {
  createSoundPack,
  DEFAULT_PACK,
  deleteSoundPack,
  isDefaultPack,
  packEventVolume,
  packSound,
  renameSoundPack,
  selectedSoundPack,
  selectSoundPack,
  setPackEventVolume,
  setPackSound,
  soundPacks,
} from '../../voice/sounds/soundPacks';
import { pushToast } from '../../foundation/feedback/toasts';
import { AdvancedGroup, SettingLine } from '../blocks';
import { changeSelectedPack, guardPackChange, readAsDataUrl } from './packChanges';

const icons = {
  plus: 'M12 5v14M5 12h14',
  pencil: 'M4 20h4L19 9l-4-4L4 16v4zM13.5 6.5l4 4',
  bin: 'M4 7h16M10 11v6M14 11v6M6 7l1 13h10l1-13M9 7V4h6v3',
};

function PackChooser() {
  const { t } = useI18n();
  const [renaming, setRenaming] = createSignal(false);
  const selected = selectedSoundPack;
  const selectedName = () => soundPacks().find((pack) => pack.id === selected())?.name ?? '';
  let field: HTMLInputElement | undefined;
  // Escape closes the field without renaming; leaving it any other way renames.
  let keepName = false;

  const startRename = () => {
    keepName = false;
    setRenaming(true);
    field?.focus();
    field?.select();
  };
  const finishRename = () => {
    if (!renaming()) return;
    const text = field?.value ?? '';
    setRenaming(false);
    if (!keepName) guardPackChange(() => renameSoundPack(selected(), text));
  };

  return (
    <div class="space-y-2">
      <div class="flex items-center gap-2">
        <Show
          when={renaming()}
          fallback={
            <Select
              class="min-w-0 flex-1"
              label={t('settings.voice.soundpack')}
              value={selected()}
              onChange={selectSoundPack}
            >
              {/* Each option says whether it is chosen: a pack created and selected at once gets its option
                  only after the select's value was set. */}
              <option value={DEFAULT_PACK} selected={isDefaultPack(selected())}>
                {t('settings.voice.soundpackName.default')}
              </option>
              <For each={soundPacks()}>
                {(pack) => (
                  <option value={pack.id} selected={pack.id === selected()}>
                    {pack.name}
                  </option>
                )}
              </For>
            </Select>
          }
        >
          <input
            ref={field}
            type="text"
            aria-label={t('settings.voice.soundPackRename')}
            value={selectedName()}
            onKeyDown={(event) => {
              if (event.key === 'Enter') field?.blur();
              if (event.key === 'Escape') {
                keepName = true;
                field?.blur();
              }
            }}
            onBlur={finishRename}
            class={cx(fieldClass, 'min-w-0 flex-1')}
          />
          <IconButton title={t('settings.voice.soundPackRenameDone')} onClick={finishRename}>
            <PathIcon d={checkPath} class="size-4" />
          </IconButton>
        </Show>
        <IconButton
          title={t('settings.voice.soundPackNew')}
          onClick={() => guardPackChange(() => createSoundPack(t('settings.voice.soundPackNewName')))}
        >
          <PathIcon d={icons.plus} class="size-4" />
        </IconButton>
        <Show when={!isDefaultPack(selected()) && !renaming()}>
          <IconButton title={t('settings.voice.soundPackRename')} onClick={startRename}>
            <PathIcon d={icons.pencil} class="size-4" />
          </IconButton>
          <IconButton
            danger
            class="text-danger"
            title={t('settings.voice.soundPackDelete')}
            onClick={() => guardPackChange(() => deleteSoundPack(selected()))}
          >
            <PathIcon d={icons.bin} class="size-4" />
          </IconButton>
        </Show>
      </div>
      <Show when={isDefaultPack(selected())}>
        <p class="text-xs text-fg-muted">{t('settings.voice.soundpackDefaultHint')}</p>
      </Show>
    </div>
  );
}

function EventLine(props: { event: SoundEvent }) {
  const { t, locale } = useI18n();
  const theme = useTheme();
  const label = () => t(`settings.voice.soundEvent.${props.event}`);
  const custom = () => Boolean(packSound(selectedSoundPack(), props.event));
  const volume = () => packEventVolume(selectedSoundPack(), props.event);
  const setVolume = (percent: number) =>
    changeSelectedPack((packId) => setPackEventVolume(packId, props.event, percent));
  let picker: HTMLInputElement | undefined;

  const test = () => {
    if (props.event === 'qrr') playCue('qrr', theme.qrrVolume() / 100, alertToneDefaults);
    else if (props.event === 'noCalls')
      void speakCue('noCalls', t('respond.noCallsVoice'), locale() === 'en' ? 'en-US' : 'es-ES');
    else playCue(props.event);
  };

  const choose = async (input: HTMLInputElement) => {
    const file = input.files?.[0];
    if (!file) return;
    try {
      const url = await readAsDataUrl(file);
      changeSelectedPack((packId) => setPackSound(packId, props.event, url));
    } catch {
      pushToast({ kind: 'error', key: 'settings.voice.soundSaveFailed' });
    } finally {
      // The same file can then be chosen again.
      input.value = '';
    }
  };

  return (
    <div data-sound-event={props.event} class="flex flex-wrap items-center gap-x-3 gap-y-1.5 py-2">
      <div class="flex min-w-40 flex-1 items-center gap-2 text-sm">
        <span>{label()}</span>
        <Show when={custom()}>
          <span class="rounded bg-sky-500/15 px-1.5 py-0.5 text-[0.6875rem] font-medium text-link">
            {t('settings.voice.soundCustom')}
          </span>
        </Show>
      </div>
      <input
        type="range"
        min={0}
        max={100}
        value={volume()}
        aria-label={`${label()} — ${t('settings.voice.soundVolume')}`}
        title={`${t('settings.voice.soundVolume')}: ${volume()}%`}
        onInput={(event) => setVolume(Number(event.currentTarget.value))}
        class={cx('h-1.5 w-28 cursor-pointer accent-sky-500', focusRing)}
      />
      <EditableNumber
        value={volume()}
        min={0}
        max={100}
        format={(value) => `${value}%`}
        onCommit={setVolume}
      />
      <SecondaryButton onClick={test}>{t('settings.voice.soundTest')}</SecondaryButton>
      <SecondaryButton onClick={() => picker?.click()}>{t('settings.voice.soundCustomize')}</SecondaryButton>
      <input
        ref={picker}
        type="file"
        accept="audio/*"
        class="hidden"
        aria-label={`${label()} — ${t('settings.voice.soundCustomize')}`}
        onChange={(event) => void choose(event.currentTarget)}
      />
      <SecondaryButton
        danger
        disabled={!custom()}
        onClick={() => guardPackChange(() => setPackSound(selectedSoundPack(), props.event, null))}
      >
        {t('settings.voice.soundReset')}
      </SecondaryButton>
    </div>
  );
}

export function SoundPackEditor() {
  return (
    <>
      <SettingLine id="sound.pack" stacked>
        <PackChooser />
      </SettingLine>
      <AdvancedGroup id="sound.packAdvanced" count={soundEvents.length}>
        <div data-setting-id="sound.cueOverrides" class="divide-y divide-fg/10">
          <For each={soundEvents}>{(event) => <EventLine event={event} />}</For>
        </div>
      </AdvancedGroup>
    </>
  );
}
