// A small button that copies a text and shows that it did for a moment. It shows a copy mark, or, given a
// `class` of its own, its label as text.
import { createSignal, onCleanup, Show } from 'solid-js';
import { COPY_ICON } from './iconPaths';
import { PathIcon } from './layout';
import { useI18n } from '../../i18n/I18nProvider';

const SHOWN_MS = 1200;

export function CopyButton(props: { text: string; label: string; class?: string }) {
  const { t } = useI18n();
  const [copied, setCopied] = createSignal(false);
  let timer: ReturnType<typeof setTimeout> | undefined;
  onCleanup(() => clearTimeout(timer));

  async function copy(event: MouseEvent) {
    event.stopPropagation();
    try {
      await navigator.clipboard.writeText(props.text);
    } catch {
      // A refused clipboard leaves nothing to tell.
      return;
    }
    setCopied(true);
    clearTimeout(timer);
    timer = setTimeout(() => setCopied(false), SHOWN_MS);
  }

  return (
    <button
      type="button"
      data-copy={props.text}
      title={copied() ? t('common.copied') : props.label}
      aria-label={copied() ? t('common.copied') : props.label}
      class={props.class ?? 'shrink-0 rounded px-1 text-xs text-fg-muted hover:bg-fg/10 hover:text-fg'}
      onClick={(event) => void copy(event)}
    >
      <Show when={props.class === undefined} fallback={copied() ? t('common.copied') : props.label}>
        <Show when={copied()} fallback={<PathIcon d={COPY_ICON} class="size-3" />}>
          ✓
        </Show>
      </Show>
    </button>
  );
}
