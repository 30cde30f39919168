// One region of a window that fails on its own: what it throws while it renders is reported, tagged with
// the region, and the region shows a short message with a retry in its place; the rest of the window
// keeps working.
import { ErrorBoundary, onMount, type ParentProps } from 'solid-js';
import { reportException } from './errorReports/errorReports';
import { useI18n } from '../i18n/I18nProvider';

function RegionFailure(props: { region: string; error: unknown; retry: () => void; class?: string }) {
  const { t } = useI18n();
  onMount(() => reportException(props.error, { region: props.region }));
  return (
    <div
      role="alert"
      data-region-failed={props.region}
      class={
        'flex flex-wrap items-center justify-center gap-2 p-3 text-xs text-fg-faint ' + (props.class ?? '')
      }
    >
      <span>{t('app.regionFailed')}</span>
      <button type="button" class="rounded px-2 py-1 underline hover:bg-fg/10" onClick={() => props.retry()}>
        {t('app.regionRetry')}
      </button>
    </div>
  );
}

export function RegionBoundary(props: ParentProps<{ region: string; class?: string }>) {
  return (
    <ErrorBoundary
      fallback={(error, retry) => (
        <RegionFailure region={props.region} error={error} retry={retry} class={props.class} />
      )}
    >
      {props.children}
    </ErrorBoundary>
  );
}
