// A member in a channel: state colour, the name in the member's name style, labels, duty marker and selection.
import { Show, type Component } from 'solid-js';
import { Dynamic } from 'solid-js/web';
import { Avatar } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import type { VoiceParticipant } from '../../voice/realtime/presence';
import type { StyledNameProps } from '../profile/StyledName';
import { dutyTitle, participantTone, toneClasses } from './participantLook';

export function ParticipantRow(props: {
  participant: VoiceParticipant;
  speaking: boolean;
  whisperTarget: boolean;
  selected: boolean;
  duty: Record<string, unknown> | undefined;
  indent: number;
  onClick: (event: MouseEvent) => void;
  onContextMenu: (event: MouseEvent) => void;
  onPointerDown: (event: PointerEvent) => void;
  /** Draws the name in `nameStyle`; without it the name is plain. */
  NameText?: Component<StyledNameProps>;
  nameStyle?: unknown;
}) {
  const { t } = useI18n();
  const p = () => props.participant;
  const tone = () =>
    participantTone({ participant: p(), whisperTarget: props.whisperTarget, speaking: props.speaking });
  return (
    <div
      data-member-row={p().identity}
      data-speaking={props.speaking ? '' : undefined}
      data-tone={tone()}
      aria-selected={props.selected}
      class={cx(
        'flex cursor-pointer select-none items-center gap-1.5 rounded py-0.5 pr-2 text-sm',
        props.selected ? 'bg-sky-500/20' : 'hover:bg-fg/5',
        toneClasses[tone()],
      )}
      style={{ 'padding-left': `${props.indent}px` }}
      onClick={(event) => props.onClick(event)}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
        props.onContextMenu(event);
      }}
      onPointerDown={(event) => props.onPointerDown(event)}
    >
      <Avatar
        name={p().name}
        src={p().avatar || undefined}
        size={18}
        class={cx(props.speaking && 'ring-2 ring-green-500')}
      />
      {/* The row's state colour wins over the style's colours; the style's font stays. */}
      <Show when={props.NameText} fallback={<span class="truncate">{p().name}</span>}>
        {(NameText) => (
          <Dynamic
            component={NameText()}
            name={p().name}
            style={props.nameStyle}
            colors={tone() === 'neutral'}
            animate="hover"
            class="truncate"
          />
        )}
      </Show>
      <Show when={p().isWhisper}>
        <span class="text-[10px] uppercase">
          {t(p().whisperDirect ? 'sidebar.whisperDirect' : 'sidebar.whisper')}
        </span>
      </Show>
      <Show when={props.whisperTarget}>
        <span class="text-[10px] uppercase">{t('sidebar.whisperingTo')}</span>
      </Show>
      <Show when={p().isBot}>
        <span class="rounded bg-fg/10 px-1 text-[10px]" title={t('bots.badgeHint')}>
          {t('bots.badge')}
        </span>
      </Show>
      <Show when={props.duty}>
        {(duty) => (
          <span data-duty class="ml-auto size-2 shrink-0 rounded-full bg-sky-500" title={dutyTitle(duty())} />
        )}
      </Show>
    </div>
  );
}
