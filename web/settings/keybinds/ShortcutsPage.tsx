// The settings window's keybinds page: the keys of the radio's fixed actions and the member's own shortcuts,
// every one edited with the key capture field and written straight to the keybind store.
import { For, Index, Show } from 'solid-js';
import { useChannels } from '../../channels/ChannelProvider';
import { dutyPresets } from '../../dispatch/dutyPresets';
import { Button, IconButton, SecondaryButton } from '../../foundation/uiKit/buttons';
import { SegmentedControl } from '../../foundation/uiKit/choices';
import { Select } from '../../foundation/uiKit/fields';
import { PathIcon } from '../../foundation/uiKit/layout';
import { cx, fieldClass } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import {
  customShortcutActions,
  useKeybinds,
  type CustomShortcut,
  type CustomShortcutAction,
} from '../../voice/keybinds';
import { BindKeys, FeatureCard, SettingLine, SettingsSection } from '../blocks';
import { GlobalKeysNotice } from './GlobalKeysNotice';
import { KeyCaptureField } from './KeyCaptureField';

export const keyboardIcon = 'M3 6h18v12H3zM7 10h.01M11 10h.01M15 10h.01M7 14h10';
const binIcon = 'M4 7h16M10 11v6M14 11v6M6 7l1 13h10l1-13M9 7V4h6v3';

const voiceActions = [
  'pushToTalk',
  'toggleMute',
  'toggleDeafen',
  'disconnect',
  'toggleInputMode',
  'whisperReply',
];
const callActions = ['toggleQrr', 'toggleLocalizador', 'mapOverlayExpand', 'respondToCall', 'acceptAltRoute'];
const describedActions = new Set(callActions.slice(1));
const previewActions = ['pushToTalk', 'toggleMute', 'toggleDeafen', 'whisperReply'];

const maxLabelLength = 32;

// Cut by code points, so that a character outside the basic plane is never split in two.
function committedLabel(text: string): string | undefined {
  const trimmed = text.trim();
  return trimmed === '' ? undefined : Array.from(trimmed).slice(0, maxLabelLength).join('');
}

function FixedBindLine(props: { action: string }) {
  const { t } = useI18n();
  const keybinds = useKeybinds();
  const theme = useTheme();
  const bind = () => keybinds.binds[props.action] ?? { code: '' };
  return (
    <SettingLine
      id={`keybinds.${props.action}`}
      title={t(`settings.keybind.${props.action}`)}
      desc={describedActions.has(props.action) ? t(`settings.keybind.${props.action}Desc`) : undefined}
    >
      <div class="flex items-center gap-2">
        <Show when={props.action === 'mapOverlayExpand'}>
          <SegmentedControl
            size="sm"
            label={t('settings.keybind.mapOverlayExpand')}
            options={[
              { value: 'hold', label: t('settings.keybind.expandHold') },
              { value: 'toggle', label: t('settings.keybind.expandToggle') },
            ]}
            value={theme.mapOverlayExpandMode()}
            onChange={(mode) => theme.setMapOverlayExpandMode(mode)}
          />
        </Show>
        <KeyCaptureField
          bind={bind()}
          onCapture={(next) => keybinds.setBind(props.action, next)}
          onClear={
            props.action === 'pushToTalk' ? undefined : () => keybinds.setBind(props.action, { code: '' })
          }
        />
      </div>
    </SettingLine>
  );
}

// The channel or preset a shortcut names. An id whose target is gone stays stored until changed; the select
// shows the empty choice meanwhile, and choosing the empty choice forgets the id.
function TargetSelect(props: {
  chosen: string | undefined;
  choices: readonly { id: string; label: string }[];
  empty: string;
  onChange: (id: string | undefined) => void;
}) {
  const value = () => (props.choices.some((choice) => choice.id === props.chosen) ? props.chosen! : '');
  return (
    <Select value={value()} onChange={(id) => props.onChange(id || undefined)}>
      <Show when={value() === ''}>
        <option value="">{props.empty}</option>
      </Show>
      <For each={props.choices}>{(choice) => <option value={choice.id}>{choice.label}</option>}</For>
    </Select>
  );
}

function ShortcutLine(props: { shortcut: CustomShortcut }) {
  const { t } = useI18n();
  const keybinds = useKeybinds();
  const channelStore = useChannels();
  const update = (patch: Partial<CustomShortcut>) => keybinds.updateShortcut(props.shortcut.id, patch);

  const channels = () => channelStore.channels().flatMap((item) => (item.type === 'channel' ? [item] : []));
  const commitLabel = (input: HTMLInputElement) => {
    const label = committedLabel(input.value);
    update({ label });
    input.value = label ?? '';
  };

  return (
    <div data-shortcut-id={props.shortcut.id} class="flex flex-wrap items-center gap-2 py-3">
      <input
        type="text"
        value={props.shortcut.label ?? ''}
        placeholder={t('settings.shortcuts.labelPlaceholder')}
        aria-label={t('settings.shortcuts.labelPlaceholder')}
        onChange={(event) => commitLabel(event.currentTarget)}
        class={cx(fieldClass, 'w-40')}
      />
      <Select
        value={props.shortcut.action}
        onChange={(action) => update({ action: action as CustomShortcutAction })}
      >
        <For each={customShortcutActions}>
          {(action) => <option value={action}>{t(`settings.shortcuts.action.${action}`)}</option>}
        </For>
      </Select>
      <Show when={props.shortcut.action === 'joinChannel'}>
        <TargetSelect
          chosen={props.shortcut.channelId}
          choices={channels().map((channel) => ({ id: channel.id, label: channel.name }))}
          empty={t('settings.shortcuts.pickChannel')}
          onChange={(channelId) => update({ channelId })}
        />
      </Show>
      <Show when={props.shortcut.action === 'dutyPreset'}>
        <TargetSelect
          chosen={props.shortcut.presetId}
          choices={dutyPresets.presets()}
          empty={t('settings.shortcuts.pickPreset')}
          onChange={(presetId) => update({ presetId })}
        />
        <Show when={dutyPresets.presets().length === 0}>
          <p class="text-xs text-fg-muted">{t('settings.shortcuts.noPresets')}</p>
        </Show>
      </Show>
      <KeyCaptureField class="ml-auto" bind={props.shortcut.bind} onCapture={(bind) => update({ bind })} />
      <IconButton
        danger
        title={t('settings.shortcuts.deleteTitle')}
        onClick={() => keybinds.removeShortcut(props.shortcut.id)}
        class="text-danger"
      >
        <PathIcon d={binIcon} class="size-4" />
      </IconButton>
    </div>
  );
}

export function ShortcutsPage() {
  const { t } = useI18n();
  const keybinds = useKeybinds();
  const channelStore = useChannels();

  const addShortcut = () => {
    const first = channelStore.channels().find((item) => item.type === 'channel');
    keybinds.addShortcut({
      bind: { code: '' },
      action: 'joinChannel',
      ...(first ? { channelId: first.id } : {}),
    });
  };

  return (
    <div data-page="keybinds" class="space-y-4">
      <GlobalKeysNotice />

      <FeatureCard
        id="keybinds.summary"
        tone="violet"
        icon={<PathIcon d={keyboardIcon} class="size-5" />}
        title={t('settings.keybinds.title')}
        desc={t('settings.keybinds.help')}
        control={
          <SecondaryButton onClick={() => keybinds.resetBinds()}>
            {t('settings.keybinds.reset')}
          </SecondaryButton>
        }
        preview={
          <div class="grid grid-cols-2 gap-2">
            <For each={previewActions}>
              {(action) => (
                <div class="flex items-center justify-between gap-2 text-xs text-fg-muted">
                  <span>{t(`settings.keybind.${action}`)}</span>
                  <BindKeys bind={keybinds.binds[action]} small />
                </div>
              )}
            </For>
          </div>
        }
      />

      <SettingsSection title={t('settings.keybinds.groupVoice')}>
        <For each={voiceActions}>{(action) => <FixedBindLine action={action} />}</For>
      </SettingsSection>

      <SettingsSection title={t('settings.keybinds.groupCalls')}>
        <For each={callActions}>{(action) => <FixedBindLine action={action} />}</For>
      </SettingsSection>

      <section data-setting-id="keybinds.shortcuts" class="space-y-2">
        <div class="flex items-start justify-between gap-4">
          <div>
            <h3 class="text-sm font-semibold text-fg">{t('settings.shortcuts.title')}</h3>
            <p class="text-xs text-fg-muted">{t('settings.shortcuts.subtitle')}</p>
          </div>
          <Button onClick={addShortcut}>{t('settings.shortcuts.new')}</Button>
        </div>
        <Show
          when={keybinds.customShortcuts.length > 0}
          fallback={
            <p class="rounded-lg border border-dashed border-fg/15 px-4 py-6 text-center text-sm text-fg-muted">
              {t('settings.shortcuts.empty')}
            </p>
          }
        >
          <div class="divide-y divide-fg/10 rounded-lg border border-fg/10 bg-raised/60 px-4">
            {/* By position, so that a line keeps its elements while its shortcut changes. */}
            <Index each={keybinds.customShortcuts}>
              {(shortcut) => <ShortcutLine shortcut={shortcut()} />}
            </Index>
          </div>
        </Show>
      </section>
    </div>
  );
}
