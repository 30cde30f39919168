// Renders a text with the chat's markdown as selectable blocks. Every node is made by the page from the parsed
// tree, with the text as text nodes: a member's text can never add elements or attributes of its own.
import { createMemo, For, Match, Switch, type JSX } from 'solid-js';
import { Dynamic } from 'solid-js/web';
import { openLink } from '../../foundation/openLink';
import { parseMarkdown, type Block, type Inline } from './markdown';

const spanTags = { bold: 'strong', underline: 'u', strike: 's', italic: 'em' } as const;

function Spans(props: { spans: Inline[] }): JSX.Element {
  return <For each={props.spans}>{(span) => <Span span={span} />}</For>;
}

function Span(props: { span: Inline }): JSX.Element {
  const span = props.span;
  switch (span.type) {
    case 'text':
      return <>{span.text}</>;
    case 'code':
      return <code class="rounded bg-fg/10 px-1 font-mono text-[0.9em]">{span.text}</code>;
    case 'link':
      return (
        <a
          href={span.href}
          title={span.href}
          target="_blank"
          rel="noopener noreferrer"
          class="text-link underline hover:text-link"
          onClick={(event) => {
            event.preventDefault();
            openLink(span.href);
          }}
        >
          <Spans spans={span.children} />
        </a>
      );
    default:
      return (
        <Dynamic component={spanTags[span.type]}>
          <Spans spans={span.children} />
        </Dynamic>
      );
  }
}

const headingClasses = ['text-lg font-bold', 'text-base font-bold', 'text-sm font-semibold'];

function Blocks(props: { blocks: Block[] }): JSX.Element {
  return <For each={props.blocks}>{(block) => <BlockView block={block} />}</For>;
}

function BlockView(props: { block: Block }): JSX.Element {
  const block = props.block;
  switch (block.type) {
    case 'code':
      return (
        <pre class="overflow-x-auto rounded bg-fg/10 p-2 font-mono text-xs">
          <code>{block.text}</code>
        </pre>
      );
    case 'paragraph':
      return (
        <p class="whitespace-pre-wrap break-words">
          <Spans spans={block.inlines} />
        </p>
      );
    case 'rule':
      return <hr class="border-fg/10" />;
    case 'heading':
      return (
        <Dynamic component={`h${block.level}`} class={headingClasses[block.level - 1]}>
          <Spans spans={block.inlines} />
        </Dynamic>
      );
    case 'quote':
      return (
        <blockquote class="space-y-1 border-l-4 border-fg/20 pl-3">
          <Blocks blocks={block.blocks} />
        </blockquote>
      );
    case 'list':
      return (
        <Switch>
          <Match when={block.ordered}>
            <ol start={block.start} class="list-decimal pl-5">
              <Items items={block.items} />
            </ol>
          </Match>
          <Match when={!block.ordered}>
            <ul class="list-disc pl-5">
              <Items items={block.items} />
            </ul>
          </Match>
        </Switch>
      );
  }
}

function Items(props: { items: Inline[][] }): JSX.Element {
  return (
    <For each={props.items}>
      {(item) => (
        <li>
          <Spans spans={item} />
        </li>
      )}
    </For>
  );
}

export function MarkdownText(props: { source: string; class?: string }): JSX.Element {
  const blocks = createMemo(() => parseMarkdown(props.source));
  return (
    <div class={'select-text space-y-1 text-sm ' + (props.class ?? '')}>
      <Blocks blocks={blocks()} />
    </div>
  );
}
