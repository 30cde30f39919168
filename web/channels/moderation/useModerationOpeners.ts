// The openers the channel sidebar and the chat view take from moderation: the user menu for the members
// clicked, the move of dropped members, and the report and removal of a message.
import { useTheme } from '../../preferences/ThemeProvider';
import { useChat } from '../../voice/realtime/ChatProvider';
import { useChannels } from '../ChannelProvider';
import type { ChatOpeners } from '../chat/chatOpeners';
import type { SidebarOpeners } from '../sidebar/ChannelSidebar';
import { removeChatMessage } from './moderationActions';
import { moveEntriesOnto } from './moveOnto';
import { openMessageReport, openUserMenu } from './openers';
import { botById, loadTestBots, useTestBotActions } from './testBots';

export function useModerationOpeners(): { sidebar: SidebarOpeners; chat: ChatOpeners } {
  const chat = useChat();
  const channels = useChannels();
  const theme = useTheme();
  const bots = useTestBotActions();
  const cue = () => ({ volume: theme.cueVolume() / 100 });

  // The channel whose presence lists the member, not as a whisperer.
  const channelOf = (userId: string) =>
    Object.entries(chat.presenceByChannel).find(([, members]) =>
      members.some((member) => member.identity === userId && !member.isWhisper),
    )?.[0] ?? null;

  async function botJoin(botId: string, channelId: string) {
    await loadTestBots();
    await bots.join(botById(botId), channelId);
  }

  return {
    sidebar: {
      userMenu(members, channelId, event) {
        const [first] = members;
        if (!first) return;
        openUserMenu({
          user: { userId: first.identity, name: first.name, avatar: first.avatar },
          x: event.clientX,
          y: event.clientY,
          channelId,
          group:
            members.length > 1
              ? members.map((member) => ({
                  userId: member.identity,
                  fromChannel: channelOf(member.identity) ?? channelId,
                  isLocal: member.isLocal,
                }))
              : undefined,
        });
      },
      moveMembers(entries, channelId, join) {
        const target = channels.channels().find((item) => item.type === 'channel' && item.id === channelId);
        if (target?.type !== 'channel') return;
        void moveEntriesOnto(entries, target, { join, botJoin, cue: cue() });
      },
    },
    chat: {
      userMenu: (user, event) => openUserMenu({ user, x: event.clientX, y: event.clientY }),
      report: (message) => openMessageReport(message),
      remove: (message) => void removeChatMessage(message.id, cue()),
    },
  };
}
