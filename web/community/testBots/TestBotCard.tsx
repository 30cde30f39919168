// One test bot: its picture (ringed while it speaks, badged while muted), the name that turns into a field
// to rename it, where it is and whom it whispers to, its buttons, the channel and whisper choices, and its
// roles with the choice of a role to add.
import { createMemo, createSignal, For, onMount, Show } from 'solid-js';
import { useChannels } from '../../channels/ChannelProvider';
import { colourValue, type ChannelItem } from '../../channels/channelTree';
import type { BotWhisper, TestBot, TestBotActions } from '../../channels/moderation/testBots';
import { testBotAssignableRoles } from '../../channels/moderation/testBots';
import { useRoles } from '../../channels/roles/RoleProvider';
import type { Role } from '../../channels/roles/roleModel';
import { confirmDialog } from '../../foundation/feedback';
import { Avatar, Card, PathIcon, SecondaryButton, Select } from '../../foundation/uiKit';
import { cx, fieldClass } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { useChat } from '../../voice/realtime/ChatProvider';

const BOT_NAME_MAX = 24;
const WHISPER_TO_ME = '__me__';
const playIcon = 'M8 5v14l11-7z';
const crossIcon = 'M6 6l12 12M18 6 6 18';

const whisperValue = (whisper: BotWhisper | null) =>
  !whisper ? '' : 'toOwner' in whisper ? WHISPER_TO_ME : whisper.channelId;

const whisperOf = (value: string): BotWhisper | null =>
  value === '' ? null : value === WHISPER_TO_ME ? { toOwner: true } : { channelId: value };

export function TestBotCard(props: { bot: TestBot; actions: TestBotActions }) {
  const { t } = useI18n();
  const channels = useChannels();
  const roles = useRoles();
  const chat = useChat();
  const [editing, setEditing] = createSignal(false);
  const [draft, setDraft] = createSignal('');

  const channelList = createMemo(() =>
    channels.channels().filter((item): item is ChannelItem => item.type === 'channel'),
  );
  const channelName = (id: string) =>
    channelList().find((channel) => channel.id === id)?.name ?? t('bots.thatChannel');

  // A presence in any channel that is not a whisper's says the bot is speaking.
  const speaking = () =>
    Object.values(chat.presenceByChannel).some((list) =>
      list.some((entry) => entry.identity === props.bot.id && !entry.isWhisper && entry.isSpeaking),
    );

  const status = () => {
    const place = props.bot.channelId
      ? t('bots.inChannel', { channel: channelName(props.bot.channelId) })
      : t('bots.notInChannel');
    const whisper = props.bot.whisper;
    if (!whisper) return place;
    const target =
      'toOwner' in whisper
        ? t('bots.whisperingYou')
        : t('bots.whisperingTo', { channel: channelName(whisper.channelId) });
    return `${place} · ${target}`;
  };

  const heldRoles = createMemo(() => props.bot.roleIds.flatMap((id) => roles.getRole(id) ?? []));
  const addableRoles = createMemo(() =>
    testBotAssignableRoles()
      .filter((id) => !props.bot.roleIds.includes(id))
      .flatMap((id) => roles.getRole(id) ?? [])
      .sort((a, b) => a.name.localeCompare(b.name)),
  );

  const startRename = () => {
    setDraft(props.bot.name);
    setEditing(true);
  };
  // Enter and leaving the field both end the edit; only the first end counts.
  const finishRename = (save: boolean) => {
    if (!editing()) return;
    setEditing(false);
    const name = draft().trim();
    if (save && name !== '' && name !== props.bot.name) void props.actions.rename(props.bot, name);
  };

  async function remove() {
    const yes = await confirmDialog({
      titleKey: 'bots.deleteTitle',
      params: { name: props.bot.name },
      messageKey: 'bots.deleteMessage',
      confirmKey: 'bots.delete',
      danger: true,
    });
    if (yes) await props.actions.remove(props.bot);
  }

  const removeRole = (role: Role) =>
    void props.actions.setRoles(
      props.bot,
      props.bot.roleIds.filter((id) => id !== role.id),
    );

  return (
    <Card>
      <div data-setting-id={`bots.${props.bot.id}`} class="flex items-center gap-3">
        <div class="relative shrink-0">
          <div
            data-speaking={speaking() ? '' : undefined}
            class={cx('rounded-full ring-2', speaking() ? 'ring-emerald-500' : 'ring-transparent')}
          >
            <Avatar name={props.bot.name} src={props.bot.avatar || undefined} size={44} />
          </div>
          <Show when={props.bot.muted}>
            <span
              data-muted-badge
              class="absolute -bottom-0.5 -right-0.5 size-3.5 rounded-full border-2 border-white bg-orange-500 dark:border-neutral-900"
            />
          </Show>
        </div>
        <div class="min-w-0 flex-1">
          <Show
            when={editing()}
            fallback={
              <button
                type="button"
                title={t('bots.rename')}
                class="truncate text-sm font-semibold text-fg hover:underline"
                onClick={startRename}
              >
                {props.bot.name}
              </button>
            }
          >
            <RenameField value={draft()} label={t('bots.rename')} onInput={setDraft} onDone={finishRename} />
          </Show>
          <div class="truncate text-xs text-fg-muted">{status()}</div>
        </div>
        <SecondaryButton disabled={!props.bot.channelId} onClick={() => void props.actions.talk(props.bot)}>
          <PathIcon d={playIcon} class="size-3.5" />
          {t('bots.talk')}
        </SecondaryButton>
        <SecondaryButton onClick={() => void props.actions.setMuted(props.bot, !props.bot.muted)}>
          {t(props.bot.muted ? 'bots.unmute' : 'bots.mute')}
        </SecondaryButton>
        <SecondaryButton danger onClick={() => void remove()}>
          {t('bots.delete')}
        </SecondaryButton>
      </div>

      <div class="mt-4 grid gap-3 sm:grid-cols-2">
        <Select
          label={t('bots.channel')}
          value={props.bot.channelId ?? ''}
          onChange={(value) => void props.actions.join(props.bot, value || null)}
        >
          <option value="">{t('bots.notInChannel')}</option>
          <For each={channelList()}>{(channel) => <option value={channel.id}>{channel.name}</option>}</For>
        </Select>
        <Select
          label={t('bots.whisper')}
          value={whisperValue(props.bot.whisper)}
          disabled={!props.bot.channelId}
          onChange={(value) => void props.actions.whisper(props.bot, whisperOf(value))}
        >
          <option value="">{t('bots.whisperNone')}</option>
          <option value={WHISPER_TO_ME}>{t('bots.whisperMe')}</option>
          <For each={channelList().filter((channel) => channel.id !== props.bot.channelId)}>
            {(channel) => <option value={channel.id}>{channel.name}</option>}
          </For>
        </Select>
      </div>

      <div class="mt-4">
        <div class="text-xs font-semibold uppercase tracking-wider text-fg-muted">{t('bots.roles')}</div>
        <div class="mt-2 flex flex-wrap items-center gap-1.5">
          <span class="rounded-full bg-fg/10 px-2.5 py-0.5 text-xs">@everyone</span>
          <For each={heldRoles()}>
            {(role) => (
              <span
                data-bot-role={role.id}
                class="inline-flex items-center gap-1.5 rounded-full bg-fg/10 py-0.5 pl-2.5 pr-1 text-xs"
              >
                <span
                  class="size-2 rounded-full"
                  style={{ 'background-color': colourValue(role.color) === 0 ? '#9ca3af' : role.color }}
                />
                {role.name}
                <button
                  type="button"
                  title={t('bots.removeRole', { role: role.name })}
                  aria-label={t('bots.removeRole', { role: role.name })}
                  class="rounded-full p-0.5 hover:bg-fg/10"
                  onClick={() => removeRole(role)}
                >
                  <PathIcon d={crossIcon} class="size-3" />
                </button>
              </span>
            )}
          </For>
          <Show when={addableRoles().length > 0}>
            <select
              aria-label={t('bots.addRole')}
              value=""
              class={cx(fieldClass, 'w-auto py-0.5 text-xs')}
              onChange={(event) => {
                const id = event.currentTarget.value;
                event.currentTarget.value = '';
                if (id) void props.actions.setRoles(props.bot, [...props.bot.roleIds, id]);
              }}
            >
              <option value="">{t('bots.addRole')}</option>
              <For each={addableRoles()}>{(role) => <option value={role.id}>{role.name}</option>}</For>
            </select>
          </Show>
        </div>
        <Show when={testBotAssignableRoles().length === 0}>
          <p class="mt-2 text-xs text-fg-muted">{t('bots.noAssignable')}</p>
        </Show>
      </div>
    </Card>
  );
}

/** The name field, focused with its text selected; Enter or leaving saves, Escape keeps the name. */
function RenameField(props: {
  value: string;
  label: string;
  onInput: (text: string) => void;
  onDone: (save: boolean) => void;
}) {
  let field!: HTMLInputElement;
  onMount(() => {
    field.focus();
    field.select();
  });
  return (
    <input
      ref={field}
      type="text"
      aria-label={props.label}
      maxLength={BOT_NAME_MAX}
      value={props.value}
      class={cx(fieldClass, 'py-1 text-sm')}
      onInput={(event) => props.onInput(event.currentTarget.value)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') props.onDone(true);
        else if (event.key === 'Escape') {
          event.stopPropagation();
          props.onDone(false);
        }
      }}
      onBlur={() => props.onDone(true)}
    />
  );
}
