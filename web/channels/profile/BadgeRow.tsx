// A dark pill of badge buttons. Each opens its tooltip on hover, focus or click; with more badges than fit,
// a "+N" button lists the rest.
import { createSignal, For, onCleanup, onMount, Show, type JSX } from 'solid-js';
import { Portal } from 'solid-js/web';
import { longDate } from '../../community/dates';
import { focusRing } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { BADGE_COLORS, type MemberBadge } from './badges';
import { BadgeIcon } from './BadgeIcon';
import { placeTooltip, type TooltipPlace } from './tooltipPlacement';

const BADGE_PX = 22;

/** A badge's date as "5 mar 2026" or "5 Mar 2026"; an unreadable date is left out. */
export function badgeDate(since: string | null | undefined, locale: 'es' | 'en'): string | null {
  if (!since || Number.isNaN(Date.parse(since))) return null;
  return longDate(since, locale);
}

function Tooltip(props: { anchor: HTMLElement; children: JSX.Element }) {
  let box!: HTMLDivElement;
  const [place, setPlace] = createSignal<TooltipPlace | null>(null);
  onMount(() =>
    setPlace(
      placeTooltip(
        props.anchor.getBoundingClientRect(),
        box.offsetWidth,
        box.offsetHeight,
        window.innerWidth,
        window.innerHeight,
      ),
    ),
  );
  return (
    <Portal>
      <div
        ref={box}
        role="tooltip"
        data-badge-tooltip
        data-below={place()?.below ? '' : undefined}
        class="dark-surface pointer-events-none fixed z-[400] w-56 rounded-lg border border-fg/10 bg-neutral-900 p-2.5 text-xs text-neutral-100 shadow-xl"
        style={{
          left: `${place()?.left ?? 0}px`,
          top: `${place()?.top ?? 0}px`,
          visibility: place() ? 'visible' : 'hidden',
        }}
      >
        {props.children}
      </div>
    </Portal>
  );
}

/** A button whose tooltip opens on hover, focus or a click (a second click closes it) and closes on scroll. */
function TipButton(props: { label: string; tip: () => JSX.Element; children: JSX.Element; data?: string }) {
  let button!: HTMLButtonElement;
  const [open, setOpen] = createSignal(false);
  const close = () => setOpen(false);
  onMount(() => window.addEventListener('scroll', close, true));
  onCleanup(() => window.removeEventListener('scroll', close, true));
  return (
    <>
      <button
        ref={button}
        type="button"
        aria-label={props.label}
        data-badge={props.data}
        class={`inline-flex items-center justify-center rounded-full hover:bg-fg/10 ${focusRing}`}
        style={{ 'min-width': `${BADGE_PX}px`, height: `${BADGE_PX}px` }}
        onPointerEnter={() => setOpen(true)}
        onPointerLeave={close}
        onFocus={() => setOpen(true)}
        onBlur={close}
        onClick={() => setOpen(!open())}
      >
        {props.children}
      </button>
      <Show when={open()}>
        <Tooltip anchor={button}>{props.tip()}</Tooltip>
      </Show>
    </>
  );
}

function BadgeTip(props: { badge: MemberBadge }) {
  const { t, locale } = useI18n();
  const date = () => badgeDate(props.badge.since, locale());
  return (
    <div class="space-y-1.5">
      <div class="flex items-center gap-1.5 font-semibold">
        <BadgeIcon id={props.badge.id} size={16} />
        {t(`badges.${props.badge.id}.name`)}
      </div>
      <p class="text-fg-muted">{t(`badges.${props.badge.id}.desc`)}</p>
      <Show when={props.badge.note}>
        <p
          data-badge-note
          class="border-l-2 pl-2 italic text-fg"
          style={{ 'border-color': `${BADGE_COLORS[props.badge.id]}66` }}
        >
          {props.badge.note}
        </p>
      </Show>
      <Show when={date()}>
        {(shown) => (
          <p class="text-fg-faint">
            {t(props.badge.id === 'veteran' ? 'badges.veteran.since' : 'badges.since', { date: shown() })}
          </p>
        )}
      </Show>
    </div>
  );
}

export function BadgeRow(props: { badges: MemberBadge[]; max: number }) {
  const { t } = useI18n();
  const overflowing = () => props.badges.length > props.max;
  const shown = () => (overflowing() ? props.badges.slice(0, Math.max(0, props.max - 1)) : props.badges);
  const rest = () => (overflowing() ? props.badges.slice(shown().length) : []);
  return (
    <Show when={props.badges.length > 0}>
      <div data-badge-row class="inline-flex items-center gap-0.5 rounded-full bg-black/60 px-1 py-0.5">
        <For each={shown()}>
          {(badge) => (
            <TipButton
              label={t(`badges.${badge.id}.name`)}
              data={badge.id}
              tip={() => <BadgeTip badge={badge} />}
            >
              <BadgeIcon id={badge.id} size={14} />
            </TipButton>
          )}
        </For>
        <Show when={rest().length > 0}>
          <TipButton
            label={t('badges.more', { count: rest().length })}
            data="more"
            tip={() => (
              <ul class="space-y-1">
                <For each={rest()}>
                  {(badge) => (
                    <li class="flex items-center gap-1.5">
                      <BadgeIcon id={badge.id} size={14} />
                      {t(`badges.${badge.id}.name`)}
                    </li>
                  )}
                </For>
              </ul>
            )}
          >
            <span class="px-1 text-[11px] font-semibold text-fg">+{rest().length}</span>
          </TipButton>
        </Show>
      </div>
    </Show>
  );
}
