// One banner under review: the tester's card as others would see it, when it was sent, the banner it
// replaces, and the decision buttons with the reason panel of a rejection or take-down.
import { Show } from 'solid-js';
import { BannerFrame } from '../../channels/profile/BannerFrame';
import { cardFrameStyle, ProfileCardHeader } from '../../channels/profile/ProfileCardHeader';
import { Button, SecondaryButton } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { longDate } from '../dates';
import { ReasonPanel } from '../ReasonPanel';
import type { BannerEntry, BannerFilter } from './bannerEntry';

export interface BannerReviewCardProps {
  entry: BannerEntry;
  filter: BannerFilter;
  /** This entry is under review. */
  reviewing: boolean;
  /** Some review runs. */
  busy: boolean;
  panelOpen: boolean;
  reason: string;
  onReason: (text: string) => void;
  onTogglePanel: () => void;
  onApprove: () => void;
  onRemove: () => void;
}

export function BannerReviewCard(props: BannerReviewCardProps) {
  const { t, locale } = useI18n();
  const removeKey = () =>
    props.filter === 'pending' ? 'settings.banners.reject' : 'settings.banners.takeDown';
  const colours = () => ({ primaryColor: props.entry.primaryColor, accentColor: props.entry.accentColor });
  const cardStyle = () => ({
    ...colours(),
    bannerId: props.filter === 'approved' ? props.entry.id : undefined,
  });
  return (
    <div
      data-banner-entry={props.entry.id}
      class={cx('flex flex-wrap gap-4 py-3', props.reviewing && 'pointer-events-none opacity-50')}
      aria-busy={props.reviewing}
    >
      <div
        class="dark-surface w-64 overflow-hidden rounded-xl bg-neutral-900 text-neutral-100"
        style={cardFrameStyle(colours())}
      >
        <ProfileCardHeader
          name={props.entry.userName}
          avatar={props.entry.userImage}
          badges={[{ id: 'beta' }]}
          style={cardStyle()}
          pendingId={props.filter === 'pending' ? props.entry.id : null}
        >
          <div class="text-sm font-semibold">{props.entry.userName}</div>
          <div class="text-xs text-fg-faint">{props.entry.userId}</div>
        </ProfileCardHeader>
      </div>
      <div class="min-w-0 flex-1 space-y-2">
        <div class="text-sm font-semibold">{props.entry.userName}</div>
        <Show when={props.entry.submittedAt}>
          {(at) => (
            <div class="text-xs text-fg-muted">
              {t('settings.banners.sent', { date: longDate(at(), locale()) })}
            </div>
          )}
        </Show>
        <Show when={props.entry.currentId}>
          {(currentId) => (
            <div class="space-y-1 text-xs text-fg-muted">
              <div>{t('settings.banners.replaces')}</div>
              <BannerFrame style={{ ...colours(), bannerId: currentId() }} class="w-32 rounded" />
            </div>
          )}
        </Show>
        <div class="flex gap-2">
          <Show when={props.filter === 'pending'}>
            <Button disabled={props.busy} onClick={props.onApprove}>
              {t('settings.banners.approve')}
            </Button>
          </Show>
          <SecondaryButton
            danger
            disabled={props.busy}
            aria-expanded={props.panelOpen}
            onClick={props.onTogglePanel}
          >
            {t(removeKey())}
          </SecondaryButton>
        </div>
        <Show when={props.panelOpen}>
          <ReasonPanel
            reason={props.reason}
            placeholder={t('settings.banners.reasonPh')}
            actionLabel={t(removeKey())}
            busy={props.busy}
            onReason={props.onReason}
            onCancel={props.onTogglePanel}
            onConfirm={props.onRemove}
          />
        </Show>
      </div>
    </div>
  );
}
