// The import queue's progress panel, floating in the library's lower right corner while the queue holds jobs:
// a row per job with its bar and status line, and a close button once nothing is left to run.
import { For, Show } from 'solid-js';
import { IconButton } from '../foundation/uiKit';
import { useI18n, type TextParams } from '../i18n/I18nProvider';
import { refusalTextKeys } from './clipRefusal';
import { clearFinishedImports, importJobs, type ImportJob } from './importQueue';

function statusText(job: ImportJob): [key: string, params?: TextParams] {
  const pct = Math.round((job.progress ?? 0) * 100);
  switch (job.status) {
    case 'failed':
      if (job.failure === 'convert') return ['clips.import.cantConvert'];
      return [job.failure && job.failure !== 'failed' ? refusalTextKeys[job.failure] : 'clips.import.failed'];
    case 'done':
      return ['clips.import.done'];
    case 'waiting':
      return ['clips.import.waiting'];
    case 'converting':
      return ['clips.import.converting', { pct }];
    case 'copying':
      return job.progress === null ? ['clips.import.copyingNative'] : ['clips.import.copying', { pct }];
  }
}

const isRunning = (job: ImportJob) =>
  job.status === 'waiting' || job.status === 'copying' || job.status === 'converting';

function ProgressBar(props: { job: ImportJob }) {
  const indeterminate = () => props.job.status === 'copying' && props.job.progress === null;
  const fill = () => {
    if (props.job.status === 'done') return { class: 'bg-emerald-500', width: '100%' };
    if (props.job.status === 'failed') return { class: 'bg-red-500', width: '100%' };
    if (indeterminate()) return { class: 'animate-pulse bg-sky-500', width: '33.333%' };
    return { class: 'bg-sky-500', width: `${(props.job.progress ?? 0) * 100}%` };
  };
  return (
    <div
      role="progressbar"
      aria-label={props.job.name}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={indeterminate() ? undefined : Math.round((props.job.progress ?? 0) * 100)}
      class="h-1.5 overflow-hidden rounded-full bg-fg/10"
    >
      <div class={`h-full rounded-full transition-[width] ${fill().class}`} style={{ width: fill().width }} />
    </div>
  );
}

function ImportRow(props: { job: ImportJob }) {
  const { t } = useI18n();
  return (
    <li class="flex flex-col gap-1 py-2">
      <div class="flex items-center gap-2 text-sm">
        <span class="min-w-0 flex-1 truncate" title={props.job.name}>
          {props.job.name}
        </span>
        <Show when={props.job.status === 'done'}>
          <svg viewBox="0 0 16 16" class="size-4 shrink-0 text-ok" aria-hidden="true">
            <path d="M3 8.5l3 3 7-7" fill="none" stroke="currentColor" stroke-width="2" />
          </svg>
        </Show>
      </div>
      <ProgressBar job={props.job} />
      <p class="text-xs text-fg-muted">{t(...statusText(props.job))}</p>
    </li>
  );
}

export function ImportPanel() {
  const { t } = useI18n();
  return (
    <Show when={importJobs().length > 0}>
      <section
        aria-labelledby="clip-import-title"
        class="absolute right-4 bottom-4 z-20 w-80 rounded-lg border border-fg/10 bg-raised p-3 shadow-lg"
      >
        <header class="flex items-center justify-between gap-2">
          <h3 id="clip-import-title" class="text-sm font-semibold">
            {t('clips.import.title')}
          </h3>
          <Show when={!importJobs().some(isRunning)}>
            <IconButton title={t('common.close')} onClick={clearFinishedImports}>
              <svg viewBox="0 0 16 16" class="size-4" aria-hidden="true">
                <path d="M4 4l8 8M12 4l-8 8" stroke="currentColor" stroke-width="2" />
              </svg>
            </IconButton>
          </Show>
        </header>
        <ul class="max-h-72 divide-y divide-fg/5 overflow-y-auto">
          <For each={importJobs()}>{(job) => <ImportRow job={job} />}</For>
        </ul>
      </section>
    </Show>
  );
}
