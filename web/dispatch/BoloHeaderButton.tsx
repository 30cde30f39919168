// The chat header's BOLO control and the newest BOLO pinned over the global room, both fed from the realtime
// store under the member's rights.
import { Show } from 'solid-js';
import { useRoles } from '../channels/roles/RoleProvider';
import { useChat } from '../voice/realtime/ChatProvider';
import { BoloBoard } from './BoloBoard';
import { BoloCard } from './BoloCard';

export function BoloHeaderButton() {
  // Read here, once: a prop is read again lazily, in handlers that run outside the providers.
  const chat = useChat();
  const roles = useRoles();
  return <BoloBoard chat={chat} can={roles.can} />;
}

/** The newest active BOLO's card, nothing while there is none. */
export function PinnedBolo() {
  const chat = useChat();
  return (
    <Show when={chat.bolos()[0]}>
      {(bolo) => (
        <div data-testid="pinned-bolo" class="shrink-0 border-b border-fg/10 px-3 py-2">
          <BoloCard bolo={bolo()} />
        </div>
      )}
    </Show>
  );
}
