// The channel sidebar over a loaded page, inside the feature stores it sits in in the program, with the
// openers that the user menu, the profile card and the move would be, recording what they are asked.
import { ChannelSidebar } from '../../../web/channels/sidebar/ChannelSidebar';
import { KeybindController } from '../../../web/voice/keybinds/KeybindController';
import { mountDesk } from '../deskMount';

const asked = {
  cards: [] as string[],
  menus: [] as string[][],
  moves: [] as { userIds: string[]; to: string }[],
};

mountDesk(
  () => (
    <>
      <KeybindController />
      <ChannelSidebar
        openers={{
          profileCard: (member) => asked.cards.push(member.identity),
          userMenu: (members) => asked.menus.push(members.map((member) => member.identity)),
          moveMembers: (entries, to) =>
            asked.moves.push({ userIds: entries.map((entry) => entry.userId), to }),
        }}
      />
    </>
  ),
  'position:fixed;inset:0;display:flex;z-index:50;background:#000',
);

export const openersAsked = () => asked;
