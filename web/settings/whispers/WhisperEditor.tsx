// The open editor of one whisper: private or not, whom it whispers to, and its channels or its person.
import { Show } from 'solid-js';
import { ChannelPicker } from '../../channels/picker/ChannelPicker';
import { PermissionFlag } from '../../channels/permissions';
import { useRoles } from '../../channels/roles/RoleProvider';
import { OptionCard, RadioGroup } from '../../foundation/uiKit/choices';
import { Switch } from '../../foundation/uiKit/toggles';
import { useI18n } from '../../i18n/I18nProvider';
import { useKeybinds, type WhisperShortcut } from '../../voice/keybinds';
import { useChat } from '../../voice/realtime/ChatProvider';
import { WhisperUserPicker } from './WhisperUserPicker';

export type WhisperTargetKind = 'channels' | 'user';

export function WhisperEditor(props: {
  whisper: WhisperShortcut;
  scope: string;
  kind: WhisperTargetKind;
  onKind: (kind: WhisperTargetKind) => void;
}) {
  const { t } = useI18n();
  const keybinds = useKeybinds();
  const roles = useRoles();
  const chat = useChat();
  const update = (patch: Partial<WhisperShortcut>) =>
    keybinds.updateWhisper(props.whisper.id, patch, props.scope);
  const mayWhisperUser = () => roles.can(PermissionFlag.WHISPER_USER);

  const chooseKind = (kind: WhisperTargetKind) => {
    if (kind === props.kind) return;
    if (kind === 'user' && !props.whisper.userId) update({ channelIds: [] });
    if (kind === 'channels' && props.whisper.userId) update({ userId: undefined, userName: undefined });
    props.onKind(kind);
  };

  return (
    <div class="space-y-4 rounded-lg border border-fg/10 bg-black/[0.02] p-4 dark:bg-white/[0.03]">
      <div class="flex items-center justify-between gap-4">
        <div>
          <p class="text-sm font-medium text-fg">{t('settings.whispers.private')}</p>
          <p class="text-xs text-fg-muted">{t('settings.whispers.privateDesc')}</p>
        </div>
        <Switch
          label={t('settings.whispers.private')}
          checked={props.whisper.private === true}
          onChange={() => update({ private: !props.whisper.private })}
        />
      </div>

      <Show when={mayWhisperUser() || !!props.whisper.userId}>
        <RadioGroup label={t('settings.whispers.targetKind')} class="grid grid-cols-2 gap-2">
          <OptionCard
            label={t('settings.whispers.targetChannels')}
            checked={props.kind === 'channels'}
            onSelect={() => chooseKind('channels')}
            class="px-3 py-2 text-sm"
          >
            {t('settings.whispers.targetChannels')}
          </OptionCard>
          <OptionCard
            label={t('settings.whispers.targetUser')}
            checked={props.kind === 'user'}
            disabled={!mayWhisperUser()}
            onSelect={() => chooseKind('user')}
            class="px-3 py-2 text-sm"
          >
            {t('settings.whispers.targetUser')}
          </OptionCard>
        </RadioGroup>
      </Show>

      <Show
        when={props.kind === 'user'}
        fallback={
          <ChannelPicker
            selected={props.whisper.channelIds}
            onChange={(channelIds) => update({ channelIds })}
          />
        }
      >
        <WhisperUserPicker
          presenceByChannel={chat.presenceByChannel}
          ownId={chat.me()?.userId ?? null}
          pickedId={props.whisper.userId}
          onPick={(person) => update({ channelIds: [], userId: person.userId, userName: person.name })}
        />
      </Show>
    </div>
  );
}
