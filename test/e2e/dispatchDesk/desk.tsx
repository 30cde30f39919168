// The dispatch controls over a loaded page, inside the stores they sit in in the program, against the service
// the page calls: the duty button with its popover, and the BOLO board with the member's rights.
import { render } from 'solid-js/web';
import { RoleProvider, useRoles } from '../../../web/channels/roles/RoleProvider';
import { BoloBoard } from '../../../web/dispatch/BoloBoard';
import { DutyPanel } from '../../../web/dispatch/DutyPanel';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { ThemeProvider } from '../../../web/preferences/ThemeProvider';
import { ChatProvider, useChat } from '../../../web/voice/realtime/ChatProvider';
import { VoiceProvider } from '../../../web/voice/VoiceProvider';

function Controls() {
  const chat = useChat();
  const roles = useRoles();
  return (
    <div
      data-testid="dispatch-desk"
      data-connected={String(chat.connected())}
    >
      {/* Low on the left, as in the user panel: its popover opens above it. */}
      <div style={{ position: 'absolute', left: '40px', top: '560px' }}>
        <DutyPanel chat={chat} />
      </div>
      {/* High on the right, as in the chat header: its panel opens below it, to the left. */}
      <div style={{ position: 'absolute', right: '40px', top: '40px' }}>
        <BoloBoard chat={chat} can={roles.can} />
      </div>
    </div>
  );
}

// Above whatever the page shows already, so that its controls take the pointer.
const place = document.createElement('div');
place.style.cssText = 'position: fixed; inset: 0; z-index: 10000; background: #fff; overflow: auto';
document.body.appendChild(place);
render(
  () => (
    <I18nProvider>
      <ThemeProvider>
        <VoiceProvider>
          <ChatProvider>
            <RoleProvider>
              <Controls />
            </RoleProvider>
          </ChatProvider>
        </VoiceProvider>
      </ThemeProvider>
    </I18nProvider>
  ),
  place,
);
