// The notice that covers the whole window while another device of the member holds the session, with the way
// to take it back here.
import { Show } from 'solid-js';
import { Portal } from 'solid-js/web';
import { Button } from '../../foundation/uiKit/buttons';
import { PathIcon } from '../../foundation/uiKit/layout';
import { useChat } from '../realtime/ChatProvider';

// A monitor with a stroke across it.
const monitorOffPath =
  'M3 3l18 18M8 21h8M12 17v4M4 4a1 1 0 0 0-1 1v11a1 1 0 0 0 1 1h13M8 4h12a1 1 0 0 1 1 1v11';

export function TakenOverScreen() {
  const realtime = useChat();
  return (
    <Show when={realtime.takenOverBy()}>
      {(label) => (
        // At the end of the page, so that dialogs opened before it stay underneath.
        <Portal>
          <div
            data-view="taken-over"
            role="alertdialog"
            aria-labelledby="taken-over-title"
            class="dark-surface fixed inset-0 z-[1000] flex flex-col items-center justify-center gap-4 bg-neutral-950/95 p-8 text-center text-fg"
          >
            <PathIcon d={monitorOffPath} class="size-14 text-fg-faint" />
            <h2 id="taken-over-title" class="text-xl font-semibold text-fg">
              Acceso desconectado
            </h2>
            <p class="max-w-md text-sm">
              {'Tu sesión se está usando en ' +
                label() +
                '. Solo un dispositivo puede estar activo a la vez.'}
            </p>
            <Button onClick={() => realtime.reconnect()}>Reconectar aquí</Button>
          </div>
        </Portal>
      )}
    </Show>
  );
}
