// The Roblox mark: a tilted square with a small square cut out, drawn in the text colour.
export function RobloxLogo(props: { class?: string }) {
  return (
    <svg class={props.class} viewBox="0 0 24 24" fill="currentColor" fill-rule="evenodd" aria-hidden="true">
      <path d="M5.2 1.5 22.5 5.2 18.8 22.5 1.5 18.8zM10.4 9l-1.1 4.6 4.3 1.1 1.1-4.6z" />
    </svg>
  );
}
