// The dispatch controls over a loaded page, inside the stores they sit in in the program, against the service
// the page calls: the duty button with its popover, and the BOLO board with the member's rights.
import { useRoles } from '../../../web/channels/roles/RoleProvider';
import { BoloBoard } from '../../../web/dispatch/BoloBoard';
import { DutyPanel } from '../../../web/dispatch/DutyPanel';
import { useChat } from '../../../web/voice/realtime/ChatProvider';
import { mountDesk } from '../deskMount';

function Controls() {
  const chat = useChat();
  const roles = useRoles();
  return (
    <div data-testid="dispatch-desk" data-connected={String(chat.connected())}>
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
mountDesk(() => <Controls />, 'position: fixed; inset: 0; z-index: 10000; background: #fff; overflow: auto');
