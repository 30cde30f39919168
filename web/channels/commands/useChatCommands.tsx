// The slash commands as the chat composer takes them: the sources of names from the signed-in stores, the
// command panel with its completion list, the keys that move in and apply the list, and the run of a command.
import { createEffect, createSignal, on } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { pushToast } from '../../foundation/feedback/toasts';
import { dutyPresets } from '../../dispatch/dutyPresets';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import { useChat } from '../../voice/realtime/ChatProvider';
import { dmRoom } from '../../voice/realtime/rooms';
import { useVoice } from '../../voice/VoiceProvider';
import { useChannels } from '../ChannelProvider';
import type { ApplyText, ChatCommands, CommandContext } from '../chat/Composer';
import { useRoles } from '../roles/RoleProvider';
import { availableCommands, type UserSource } from './commandTable';
import { CommandPanel } from './CommandPanel';
import {
  parse,
  type Candidate,
  type CommandSources,
  type ParseError,
  type ParseResult,
} from './parseCommand';
import { runCommand } from './runCommand';
import { suggestions, type Suggestion } from './suggestions';

const idText = (value: unknown) =>
  typeof value === 'string' ? value : typeof value === 'number' ? String(value) : '';

/** Each id once, the first entry winning. */
function unique(candidates: Candidate[]): Candidate[] {
  const seen = new Set<string>();
  return candidates.filter((candidate) => candidate.id && !seen.has(candidate.id) && seen.add(candidate.id));
}

export function useChatCommands(): ChatCommands {
  const { t } = useI18n();
  const roles = useRoles();
  const chat = useChat();
  const channels = useChannels();
  const voice = useVoice();
  const theme = useTheme();
  const [selected, setSelected] = createSignal(0);
  const [banned, setBanned] = createSignal<Candidate[]>([]);
  let bansAsked = false;
  let running = false;

  const ownId = () => chat.me()?.userId || idText(roles.me()?.id);
  const inVoice = () =>
    Object.entries(chat.presenceByChannel).flatMap(([channelId, participants]) =>
      participants.map((p) => ({ id: p.identity, name: p.name, avatar: p.avatar, channelId })),
    );
  const channelItems = () => channels.channels().flatMap((item) => (item.type === 'channel' ? [item] : []));
  const currentChannel = () => channelItems().find((item) => item.id === voice.currentChannelId());

  // The ban list is asked for once, when the unban command is first typed; a failure lets a later one ask again.
  function loadBans() {
    if (bansAsked) return;
    bansAsked = true;
    apiClient.listBans().then(
      (records) =>
        setBanned(
          (Array.isArray(records) ? records : []).map((record) => ({
            id: idText(record.id ?? record.userId),
            name: idText(record.name) || idText(record.id),
          })),
        ),
      (error) => {
        bansAsked = false;
        console.error('listBans failed', error);
      },
    );
  }

  const sources: CommandSources = {
    users(source: UserSource) {
      if (source === 'banned') return banned();
      const own = ownId();
      const found =
        source === 'voice'
          ? inVoice()
          : [
              ...roles
                .users()
                .map((user) => ({ id: user.id, name: user.name, avatar: user.image ?? undefined })),
              ...inVoice(),
            ];
      return unique(found.filter((candidate) => candidate.id !== own && candidate.name));
    },
    channels: () =>
      channelItems()
        .filter((item) => item.canMoveTo)
        .map((item) => ({ id: item.id, name: item.name })),
    texts: () => [t('duty.available'), ...dutyPresets.presets().map((preset) => preset.label)],
  };

  const commands = () =>
    availableCommands({
      can: roles.can,
      hasMoveTarget: channelItems().some((item) => item.canMoveTo),
      canSetChannelStatus: currentChannel()?.canSetStatus === true,
    });
  const read = (text: string): ParseResult | null => {
    const parsed = parse(text, commands(), sources);
    if (parsed?.command?.name === 'unban') loadBans();
    return parsed;
  };
  const listFor = (parsed: ParseResult | null): Suggestion[] =>
    parsed ? suggestions(parsed, commands(), sources, (name) => t('cmd.desc.' + name)) : [];
  const applied = (text: string, suggestion: Suggestion) =>
    text.slice(0, suggestion.start) + suggestion.insert;

  function showError(error: ParseError) {
    const params = { ...error.params };
    if (typeof params.option === 'string') params.option = t('cmd.opt.' + params.option);
    pushToast({ kind: 'error', key: error.key, params });
  }

  function keyDown(event: KeyboardEvent, text: string, apply: ApplyText): boolean {
    const parsed = read(text);
    const list = listFor(parsed);
    if (list.length === 0 || !parsed) return false;
    const current = list[Math.min(selected(), list.length - 1)];
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setSelected((index) => (index + step + list.length) % list.length);
      return true;
    }
    if (event.key === 'Tab') {
      apply(applied(text, current));
      return true;
    }
    if (event.key !== 'Enter' || event.shiftKey) return false;
    // The exact name of a command runs as if a blank followed it.
    if (parsed.nameQuery !== undefined && parsed.command) return false;
    if (current.insert === text.slice(current.start) && !parsed.error) return false;
    apply(applied(text, current));
    return true;
  }

  async function run(text: string, context: CommandContext) {
    if (running) return false;
    let parsed = read(text);
    if (parsed?.nameQuery !== undefined && parsed.command) parsed = read(text + ' ');
    if (!parsed?.command) return false;
    if (parsed.error) {
      showError(parsed.error);
      return false;
    }
    running = true;
    try {
      return await runCommand(parsed.command.name, parsed.values, {
        room: context.room,
        limiter: context.limiter,
        cueVolume: theme.cueVolume() / 100,
        sendAction: chat.sendAction,
        sendMessage: (room, content) => chat.sendMessage(room, content),
        openDm(peer) {
          const own = ownId();
          if (!own || peer.userId === own) return null;
          chat.openDm(peer);
          return dmRoom(own, peer.userId);
        },
        voiceChannelOf: (userId) => inVoice().find((entry) => entry.id === userId)?.channelId ?? null,
        currentChannelId: voice.currentChannelId(),
        setDutyStatus: chat.setDutyStatus,
        createBolo: chat.createBolo,
        setQrr: chat.setQrr,
        setChannelStatus: chat.setChannelStatus,
      });
    } finally {
      running = false;
    }
  }

  function Panel(props: { text: string; apply: ApplyText }) {
    createEffect(
      on(
        () => props.text,
        () => setSelected(0),
      ),
    );
    const parsed = () => read(props.text);
    return (
      <CommandPanel
        parsed={parsed()}
        suggestions={listFor(parsed())}
        selected={selected()}
        onPick={(suggestion) => props.apply(applied(props.text, suggestion))}
      />
    );
  }

  return { Panel, keyDown, run };
}
