// The channel sidebar over a loaded page, inside the feature stores it sits in in the program, with the
// openers that the user menu, the profile card and the move would be, recording what they are asked.
import { render } from 'solid-js/web';
import { BodycamProvider } from '../../../web/bodycam/BodycamProvider';
import { ChannelProvider } from '../../../web/channels/ChannelProvider';
import { RoleProvider } from '../../../web/channels/roles/RoleProvider';
import { ChannelSidebar } from '../../../web/channels/sidebar/ChannelSidebar';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { ThemeProvider } from '../../../web/preferences/ThemeProvider';
import { KeybindsProvider } from '../../../web/voice/keybinds';
import { KeybindController } from '../../../web/voice/keybinds/KeybindController';
import { ChatProvider } from '../../../web/voice/realtime/ChatProvider';
import { VoiceProvider } from '../../../web/voice/VoiceProvider';

const asked = {
  cards: [] as string[],
  menus: [] as string[][],
  moves: [] as { userIds: string[]; to: string }[],
};

const place = document.createElement('div');
place.style.cssText = 'position:fixed;inset:0;display:flex;z-index:50;background:#000';
document.body.appendChild(place);
render(
  () => (
    <I18nProvider>
      <ThemeProvider>
        <VoiceProvider>
          <ChatProvider>
            <RoleProvider>
              <BodycamProvider>
                <ChannelProvider>
                  <KeybindsProvider>
                    <KeybindController />
                    <ChannelSidebar
                      openers={{
                        profileCard: (member) => asked.cards.push(member.identity),
                        userMenu: (members) => asked.menus.push(members.map((member) => member.identity)),
                        moveMembers: (entries, to) =>
                          asked.moves.push({ userIds: entries.map((entry) => entry.userId), to }),
                      }}
                    />
                  </KeybindsProvider>
                </ChannelProvider>
              </BodycamProvider>
            </RoleProvider>
          </ChatProvider>
        </VoiceProvider>
      </ThemeProvider>
    </I18nProvider>
  ),
  place,
);

export const openersAsked = () => asked;
